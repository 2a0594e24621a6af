/*
 * Tests of the thumbnails window, which copies the live spectrum and monitoring charts into small
 * views and writes the ticked ones to a PDF report. A fixture builds live spectrum and monitoring
 * charts, loads them into the window and shows it, with fake dialogs recording each file chooser
 * and alert sheet instead of showing them. The tests check what is copied, how the report button
 * follows the boxes, the fixed order and size of the report's pages, the window's growth at each
 * show, the diagnostic view window, and the boxes of modes that never scanned.
 */
#include "LiveMonitoring.h"
#include "LiveSpectrum.h"
#include "PdfFileProbe.h"
#include "reports/ChartCapture.h"
#include "reports/ChartsPDFView.h"
#include "reports/PDFViewWindowController.h"
#include "reports/ReportPaper.h"
#include "reports/ReportWindowController.h"
#include "reports/ThumbnailsWindowController.h"
#include "support/FakeDialogs.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reportstest;
using Position = ThumbnailsWindowController::ChartPosition;

namespace {

// The window is declared after the charts and dialogs, so it is built from finished ones and
// destroyed before them.
struct ThumbnailsFixture : testing::Test {
    ThumbnailsFixture()
        : window(&dialogs)
    {
        // Loading comes before showing; the window must hold its copies before it is first drawn.
        window.loadExistingChartData(spectrum.manager.get(), monitoring.frequencies.get(), monitoring.bands.get());
        window.showWindow();
    }

    LiveSpectrum spectrum;
    LiveMonitoring monitoring;
    FakeDialogs dialogs;
    QTemporaryDir dir;
    ThumbnailsWindowController window;
};

} // namespace

TEST_F(ThumbnailsFixture, CopiesTheSpectrumChartsAndTheFrequencyColumns)
{
    ASSERT_TRUE(spectrum.demo.loaded());
    EXPECT_EQ(SpectrumCharts(*window.saChartManager()), SpectrumCharts(*spectrum.manager));
    // The window copies the frequency column chart alone, so the expected value is the live charts
    // with their heatmap emptied.
    MonitoredCharts columnsAlone(*monitoring.frequencies);
    columnsAlone.heatmap.clear();
    EXPECT_EQ(MonitoredCharts(*window.mfChartManager()), columnsAlone);
    EXPECT_FALSE(window.mfChartManager()->firstHeatmapChartDataSource()); // the column chart alone
    EXPECT_EQ(window.mfChartManager()->thresholdValue(), -100);
}

// Pages follow the charts' fixed order, whatever the order the boxes were ticked in; the window
// closes once the file is written. Each chart is drawn afresh at the size of its page, not blown up
// from its small thumbnail: it fills the page's content rectangle at two pixels a point or more,
// losslessly.
TEST_F(ThumbnailsFixture, ReportsTheTickedChartsInTheirFixedOrderEachDrawnAtItsPagesSize)
{
    // With no box ticked there is nothing to report, so the button starts disabled.
    EXPECT_FALSE(window.createReportButton()->isEnabled());
    // The boxes are ticked in the reverse of the charts' fixed order, so a report in tick order
    // would fail the check below.
    for (int position : { Position::MonFreqChart, Position::DeltaChart, Position::TraceChart })
        window.checkBox(position)->click();
    EXPECT_TRUE(window.createReportButton()->isEnabled());
    EXPECT_TRUE(window.createReportButton()->isDefault());

    dialogs.nextChoice = dir.filePath(QStringLiteral("thumbnails-report.pdf"));
    window.createReportButton()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(dialogs.sheets.empty());
    ASSERT_EQ(window.pdfReportImages().size(), 3);
    const ReportPaper paper = ReportWindowController::calculatePaperSizeAndContentRect();
    const QSizeF content = paper.contentRect.size();
    // The fixed order: trace, then delta, then monitored frequency.
    const int expected[] = { Position::TraceChart, Position::DeltaChart, Position::MonFreqChart };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QImage& chart = window.pdfReportImages()[i];
        // The page image must equal a fresh capture of the full chart view at the paper's chart
        // size, not a scaled-up thumbnail.
        EXPECT_EQ(chart, ChartCapture::capture(*window.chartView(expected[i]), paper.chartSize()));
        // The chart is turned on the page, so its width runs along the content's height and its
        // height along the content's width, within one point.
        EXPECT_NEAR(chart.deviceIndependentSize().width(), content.height(), 1);
        EXPECT_NEAR(chart.deviceIndependentSize().height(), content.width(), 1);
        EXPECT_GE(chart.devicePixelRatio(), ChartCapture::kMinimumScale);
    }
    pdfprobe::expectReport(*dialogs.nextChoice, window.pdfReportImages(), paper);

    const QList<pdfprobe::PdfImage> images = pdfprobe::images(*dialogs.nextChoice);
    ASSERT_EQ(images.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(images[i].page, i + 1);
        EXPECT_EQ(images[i].encoding, QStringLiteral("image"));
        // At 72 points an inch, two pixels a point is 2 × 72 = 144 pixels an inch.
        EXPECT_GE(images[i].xPpi, 144);
        EXPECT_GE(images[i].yPpi, 144);
    }
}

TEST_F(ThumbnailsFixture, CreateReportFollowsTheBoxesAndNothingCapturedIsAnAlert)
{
    // Ticking and then unticking the same box leaves no box ticked.
    window.checkBox(Position::WaterfallChart)->click();
    window.checkBox(Position::WaterfallChart)->click();
    EXPECT_FALSE(window.createReportButton()->isEnabled());
    EXPECT_TRUE(window.createReportButton()->isDefault()); // left as it was

    // The button is disabled, so saving is called directly; it must alert and never open a file
    // chooser.
    window.saveReport();
    ASSERT_EQ(dialogs.sheets.size(), 1u);
    EXPECT_EQ(dialogs.sheets[0].message, QStringLiteral("No Charts Selected"));
    EXPECT_EQ(dialogs.sheets[0].informativeText, QStringLiteral("Please select one or more charts to save to the report."));
    EXPECT_TRUE(dialogs.choosers.empty());
    EXPECT_TRUE(window.isVisible());
}

// Each show makes the window 5 points wider and 5 taller, as far as the screen has room for it.
TEST_F(ThumbnailsFixture, GrowsFivePointsAtEveryShowWithinTheScreen)
{
    // From a fixed 600 × 400, each show adds 5 to both sides: 605 × 405, then 610 × 410, and
    // minimum and maximum stay equal, so the size stays fixed.
    window.setFixedSize(600, 400);
    window.showWindow();
    EXPECT_EQ(window.size(), QSize(605, 405));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    window.showWindow();
    EXPECT_EQ(window.size(), QSize(610, 410));

    const QRect available = window.screen()->availableGeometry();
    // At the full available size, the growth is cut back so that the frame still fits the screen.
    window.setFixedSize(available.size());
    window.showWindow();
    EXPECT_TRUE(available.contains(window.frameGeometry()));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
}

TEST_F(ThumbnailsFixture, ShowsAViewInTheViewWindowInsteadOfPrintingIt)
{
    const ReportPaper paper = ReportPaper::a4();
    const QImage chart = window.chartView(Position::TraceChart)->captureScreenshot();
    auto* view = new ChartsPDFView({ chart }, paper.paperSize, paper.contentRect);
    window.showDiagnosticPDFWindow(view);
    ASSERT_TRUE(window.pdfViewWC());
    EXPECT_TRUE(window.pdfViewWC()->isVisible());
    EXPECT_EQ(window.pdfViewWC()->scrollView()->widget(), view);
    EXPECT_FALSE(window.isVisible());
    // A4 is 595 × 842 points, so the view is one point a pixel.
    EXPECT_EQ(view->size(), QSize(595, 842));
    // On screen the page is the printed one: white sheet, the chart within its margins.
    const QImage shown = view->grab().toImage();
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::white));
    // The scale passed is the grabbed width in pixels per point of paper width.
    pdfprobe::expectSheetShows(shown, *view, 1, chart, shown.width() / paper.paperSize.width());
}

// Only the modes that have scanned give thumbnails; the others stay empty and cannot be ticked.
TEST(Thumbnails, AModeWithoutAScanLeavesItsThumbnailsEmpty)
{
    LiveMonitoring monitoring;
    FakeDialogs dialogs;
    ThumbnailsWindowController window(&dialogs);
    // Only monitoring has scanned: the spectrum and band managers are null.
    window.loadExistingChartData(nullptr, monitoring.frequencies.get(), nullptr);
    EXPECT_FALSE(window.saChartManager());
    ASSERT_TRUE(window.mfChartManager());
    // Every spectrum position from trace to threshold must be disabled; the loop relies on these
    // positions being consecutive values.
    for (int position = Position::TraceChart; position <= Position::ThresholdChart; ++position)
        EXPECT_FALSE(window.checkBox(position)->isEnabled()) << position;
    EXPECT_TRUE(window.checkBox(Position::MonFreqChart)->isEnabled());
}
