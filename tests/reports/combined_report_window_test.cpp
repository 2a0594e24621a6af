/*
 * Drives the combined PDF report window end to end through a fake dialog layer. The window copies
 * the live chart managers, and ticking a box captures that item's chart or the current comments
 * into a slot. Saving asks the fake for a path, writes the PDF and raises any alert as a recorded
 * sheet. The saved file is then checked with pdfprobe against a `ChartsPDFView` built from the
 * same captures. The tests also cover the monitoring tabs' dividers, the alert when nothing is
 * ticked, and a failed write.
 */
#include "LiveMonitoring.h"
#include "LiveSpectrum.h"
#include "PdfFileProbe.h"
#include "modes/CustomDividerSplitView.h"
#include "reports/PDFReportWindowController.h"
#include "reports/ReportWindowController.h"
#include "support/FakeDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace reportstest;
using Tag = PDFReportWindowController::ItemTag;

namespace {

// Members are built in declaration order and destroyed in reverse, so `window` is built after
// `dialogs` and `live` and destroyed before them. It never outlives the objects it was given.
struct CombinedReportFixture : testing::Test {
    CombinedReportFixture()
        : window(&dialogs)
    {
        // No monitoring managers are passed, so both monitoring tabs have nothing to show.
        window.loadExistingChartData(live.manager.get(), nullptr, nullptr);
        window.showWindow();
    }
    // Slots are walked by tag, so the result is in item order whatever order the boxes were
    // clicked in.
    std::vector<int> filledSlots() const
    {
        std::vector<int> filled;
        for (int i = 0; i < Tag::ItemCount; ++i)
            if (window.pdfReportImages()[i])
                filled.push_back(i);
        return filled;
    }
    // A ticked item's label turns bold.
    bool bold(int tag) const { return window.label(tag)->font().bold(); }

    LiveSpectrum live;
    FakeDialogs dialogs;
    QTemporaryDir dir;
    PDFReportWindowController window;
};

} // namespace

// Pages follow the items' order, whatever the order the boxes were ticked in.
TEST_F(CombinedReportFixture, ReportsTheTickedChartsInItemOrderAndKeepsTheWindowOpen)
{
    ASSERT_TRUE(live.demo.loaded());
    // The window's spectrum manager is a copy whose series and grids equal the live ones.
    EXPECT_EQ(SpectrumCharts(*window.saChartManager()), SpectrumCharts(*live.manager));
    for (int tag : { Tag::ThresholdTag, Tag::TraceTag, Tag::DeltaTag })
        window.checkBox(tag)->click();
    // The clicks were Threshold, Trace, Delta; the slots still come out in item order.
    EXPECT_EQ(filledSlots(), (std::vector<int> { Tag::TraceTag, Tag::DeltaTag, Tag::ThresholdTag }));
    EXPECT_TRUE(bold(Tag::TraceTag));
    EXPECT_FALSE(bold(Tag::WaterfallTag));

    // The fake answers the save panel at once with this path; nothing left in `sheets` means no
    // alert was raised.
    dialogs.nextChoice = dir.filePath(QStringLiteral("combined-report.pdf"));
    window.saveButton()->click();
    EXPECT_TRUE(dialogs.sheets.empty());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.checkBox(Tag::DeltaTag)->isChecked());
    QList<QImage> charts;
    for (int tag : filledSlots())
        charts.append(*window.pdfReportImages()[tag]);
    // The captures are listed in slot order, which is the order the report's pages must follow.
    pdfprobe::expectReport(*dialogs.nextChoice, charts, ReportWindowController::calculatePaperSizeAndContentRect());

    // Comments ticked with nothing but white space in them add no page.
    window.commentsTextView()->setPlainText(QStringLiteral("  \n\t"));
    // Three ticked charts and blank comments give three pages: white space alone adds no comments
    // page.
    window.checkBox(Tag::CommentsTag)->click();
    dialogs.nextChoice = dir.filePath(QStringLiteral("blank-comments.pdf"));
    window.saveButton()->click();
    EXPECT_TRUE(dialogs.sheets.empty());
    EXPECT_EQ(pdfprobe::pdfInfo(*dialogs.nextChoice)->pages, 3);

    // Off again: the page is gone and the label plain.
    window.checkBox(Tag::TraceTag)->click();
    // Unticking clears the slot, so the report would lose that page.
    EXPECT_EQ(filledSlots(), (std::vector<int> { Tag::DeltaTag, Tag::ThresholdTag }));
    EXPECT_FALSE(bold(Tag::TraceTag));
}

// The comments end the report, after the chart pages, as they were when their box was ticked:
// wrapped to the content rectangle, flowing over as many pages as they need.
TEST_F(CombinedReportFixture, TheCommentsAsTickedEndTheReportOnPagesOfTheirOwn)
{
    // Includes non-ASCII letters and a minus sign, which pdftotext must read back unchanged for
    // the text comparison to pass.
    QString comments = QStringLiteral("Survey of the north site, 14 March.\n\n"
                                      "The antenna stood on the roof; the band edge at 433.05 MHz shows a carrier "
                                      "near −62 dBm that came and went all afternoon, louder when the gate "
                                      "opener was used, and gone after five o'clock. Fünf Messungen, déjà vu.\n\n");
    for (int line = 1; line <= 120; ++line)
        comments += QStringLiteral("Reading %1: nothing above the threshold.\n").arg(line);
    comments += QStringLiteral("End of the notes.");
    for (int tag : { Tag::WaterfallTag, Tag::TraceTag })
        window.checkBox(tag)->click();
    window.commentsTextView()->setPlainText(comments);
    // The comments are taken at the moment of ticking; text set afterwards is not used.
    window.checkBox(Tag::CommentsTag)->click();
    // Typed after the box was ticked: not in the report.
    window.commentsTextView()->setPlainText(QStringLiteral("Typed later."));

    const QString path = dir.filePath(QStringLiteral("commented-report.pdf"));
    dialogs.nextChoice = path;
    window.saveButton()->click();
    EXPECT_TRUE(dialogs.sheets.empty());
    const ReportPaper paper = ReportWindowController::calculatePaperSizeAndContentRect();
    // Trace comes before Waterfall although Waterfall was ticked first: pages follow item order.
    const QList<QImage> charts { *window.pdfReportImages()[Tag::TraceTag], *window.pdfReportImages()[Tag::WaterfallTag] };
    // Built with the same inputs as the saved report, only to learn its page count. At least two
    // comments pages proves the text really flowed over a page break.
    const ChartsPDFView view(charts, paper.paperSize, paper.contentRect, comments);
    ASSERT_GE(view.commentPageCount(), 2);
    pdfprobe::expectReport(path, charts, paper, comments);

    const auto info = pdfprobe::pdfInfo(path);
    ASSERT_TRUE(info);
    const QString last = pdfprobe::pageText(path, info->pages);
    EXPECT_TRUE(last.contains(QStringLiteral("End of the notes."))) << last.toStdString();
    // Page 3 is the first comments page, after the two chart pages.
    EXPECT_TRUE(pdfprobe::pageText(path, 3).contains(QStringLiteral("Survey of the north site")));
    for (int page = 1; page <= info->pages; ++page)
        EXPECT_FALSE(pdfprobe::pageText(path, page).contains(QStringLiteral("Typed later"))) << page;
}

// The monitoring modes have not scanned here: their tabs are empty and cannot go into the report.
TEST_F(CombinedReportFixture, CommentsAreTakenWhenTickedAndModesWithoutAScanCannotBeReported)
{
    EXPECT_FALSE(window.mfChartManager());
    EXPECT_FALSE(window.mbChartManager());
    for (int tag : { Tag::MonFreqTag, Tag::MonBandTag })
        EXPECT_FALSE(window.checkBox(tag)->isEnabled());
    for (int tag : { Tag::TraceTag, Tag::ThresholdTag, Tag::CommentsTag })
        EXPECT_TRUE(window.checkBox(tag)->isEnabled());

    window.commentsTextView()->setPlainText(QStringLiteral("first"));
    window.checkBox(Tag::CommentsTag)->click();
    // The comments are a snapshot: changed text leaves it alone, unticking empties it, and ticking
    // again takes the current text.
    EXPECT_EQ(window.commentsString(), QStringLiteral("first"));
    EXPECT_TRUE(bold(Tag::CommentsTag));
    window.commentsTextView()->setPlainText(QStringLiteral("second"));
    EXPECT_EQ(window.commentsString(), QStringLiteral("first"));
    window.checkBox(Tag::CommentsTag)->click();
    EXPECT_FALSE(window.commentsString());
    window.checkBox(Tag::CommentsTag)->click();
    EXPECT_EQ(window.commentsString(), QStringLiteral("second"));
    EXPECT_TRUE(filledSlots().empty());

    // No chart in the report: an alert, no panel, no file.
    window.saveButton()->click();
    // With no chart slot filled, saving raises this alert and never opens the save panel.
    ASSERT_EQ(dialogs.sheets.size(), 1u);
    EXPECT_EQ(dialogs.sheets[0].message, QStringLiteral("No Charts Selected"));
    EXPECT_EQ(dialogs.sheets[0].informativeText, QStringLiteral("Please select one or more charts to save to the report."));
    EXPECT_TRUE(dialogs.choosers.empty());
}

TEST_F(CombinedReportFixture, PlacesTheMonitoredDividersOnShowAndOnTheFirstVisitOnly)
{
    const auto position = [](const CustomDividerSplitView* split) {
        return PDFReportWindowController::dividerPosition(split);
    };
    // Where the user drags the divider to.
    const auto drag = [](CustomDividerSplitView* split, int to) {
        const QList<int> sizes = split->sizes();
        // Keeps the two panes' total, so only the divider moves. This assumes the split has
        // exactly two panes.
        split->setSizes({ to, sizes[0] + sizes[1] - to });
    };
    // Before the tab is visited the divider sits at 375; the first visit moves it to 325. Later
    // visits keep wherever the user dragged it.
    EXPECT_EQ(position(window.mfSplitView()), 375);
    window.tabView()->setCurrentIndex(PDFReportWindowController::kMonFreqTabIndex);
    EXPECT_EQ(position(window.mfSplitView()), 325);
    EXPECT_FALSE(window.isFirstMFAppearance());
    drag(window.mfSplitView(), 300);
    window.tabView()->setCurrentIndex(0);
    window.tabView()->setCurrentIndex(PDFReportWindowController::kMonFreqTabIndex);
    EXPECT_EQ(position(window.mfSplitView()), 300);

    EXPECT_TRUE(window.isFirstMBAppearance());
    window.tabView()->setCurrentIndex(PDFReportWindowController::kMonBandTabIndex);
    EXPECT_EQ(position(window.mbSplitView()), 325);
    drag(window.mbSplitView(), 250);
    // Switching to the neighbouring tab and back counts as a later visit, not a first one.
    window.tabView()->setCurrentIndex(PDFReportWindowController::kMonBandTabIndex - 1);
    window.tabView()->setCurrentIndex(PDFReportWindowController::kMonBandTabIndex);
    EXPECT_EQ(position(window.mbSplitView()), 250);
}

TEST_F(CombinedReportFixture, AFailedWriteAlertsAndKeepsTheWindow)
{
    window.checkBox(Tag::WaterfallTag)->click();
    // A folder as the target makes the write fail, and the alert ends with the write error's text.
    dialogs.nextChoice = dir.path(); // a folder
    window.saveButton()->click();
    ASSERT_EQ(dialogs.sheets.size(), 1u);
    EXPECT_EQ(dialogs.sheets[0].message, QStringLiteral("Report Not Saved"));
    EXPECT_EQ(dialogs.sheets[0].informativeText.toStdString(),
        "The report could not be written to " + dir.path().toStdString() + ": Filename refers to a directory.");
    EXPECT_TRUE(window.isVisible());
}

// Every chart goes into the report at the size its tab shows it, also from a tab never opened (not
// laid out yet); a monitored item is its column chart above its waterfall, the divider where the
// tab's first opening puts it.
TEST(CombinedReport, CapturesEveryChartAtTheSizeItsTabShowsAndTheMonitoredCharts)
{
    LiveSpectrum spectrum;
    LiveMonitoring monitoring;
    ASSERT_TRUE(spectrum.demo.loaded());
    FakeDialogs dialogs;
    PDFReportWindowController window(&dialogs);
    window.loadExistingChartData(spectrum.manager.get(), monitoring.frequencies.get(), monitoring.bands.get());
    window.showWindow();
    EXPECT_EQ(MonitoredCharts(*window.mfChartManager()), MonitoredCharts(*monitoring.frequencies));
    EXPECT_EQ(MonitoredCharts(*window.mbChartManager()), MonitoredCharts(*monitoring.bands));

    // The current tab page's size, which every capture should match. Inequality with 640×480, Qt's
    // default widget size, shows the page was really laid out.
    const QSize page = window.tabView()->currentWidget()->size();
    ASSERT_NE(page, QSize(640, 480));
    const auto sizeOf = [&](int tag) {
        const auto& image = window.pdfReportImages()[tag];
        // Divides the pixel size by the device pixel ratio, so high-resolution captures still
        // compare with the widget size.
        return image ? image->deviceIndependentSize().toSize() : QSize();
    };
    for (int tag : { Tag::TraceTag, Tag::DensityTag, Tag::ThresholdTag, Tag::MonFreqTag, Tag::MonBandTag })
        window.checkBox(tag)->click();
    for (int tag : { Tag::TraceTag, Tag::DensityTag, Tag::ThresholdTag, Tag::MonFreqTag, Tag::MonBandTag }) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(sizeOf(tag), page);
        EXPECT_GE(window.pdfReportImages()[tag]->devicePixelRatio(), 2.0);
    }
    // The monitored-frequency column chart ends where the divider will be: its waterfall starts
    // below the divider's handle.
    const QImage mf = window.pdfReportImages()[Tag::MonFreqTag]->scaled(page);
    // Scaled to the tab size, the monitored-frequency image should show the window background at
    // the divider's handle. That is the gap between its column chart and its waterfall.
    const int divider = PDFReportWindowController::kFirstAppearanceDividerPosition;
    const int handle = window.mfSplitView()->handleWidth();
    EXPECT_EQ(mf.pixelColor(page.width() / 2, divider + handle / 2),
        window.palette().color(QPalette::Window));
}
