#include "ImmediateReveal.h"
#include "LiveSpectrum.h"
#include "PdfFileProbe.h"
#include "ReportNotSaved.h"
#include "platform/chartkit/ChartView.h"
#include "reports/ChartCapture.h"
#include "reports/SAReportWindowController.h"
#include "reports/SpectrumChartsCopy.h"
#include "spectrum/SAChartManager.h"
#include "support/DeviceTestSupport.h"
#include "support/FakeDialogs.h"
#include "support/FileSizeLimit.h"
#include "support/ScanTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reportstest;

TEST(SAReportWindow, CopiesTheLiveChartsOnceAndLaterScansNeverChangeThem)
{
    LiveSpectrum live;
    ASSERT_TRUE(live.demo.loaded());
    const SpectrumCharts before(*live.manager);
    ASSERT_EQ(before.previous.size(), 396u);
    ASSERT_FALSE(before.markers.empty());

    SAReportWindowController report;
    report.loadExistingChartData(*live.manager);
    const SAChartManager& copy = *report.saChartManager();
    EXPECT_EQ(SpectrumCharts(copy), before);
    EXPECT_EQ(copy.startFreqHz(), 400'000'000u);
    EXPECT_EQ(copy.stopFreqHz(), 500'000'000u);
    EXPECT_EQ(copy.thresholdValue(), -75);
    EXPECT_EQ(copy.yAxisMaxValue(), -20);
    EXPECT_FALSE(copy.scanProperties()); // never fed
    EXPECT_EQ(copy.traceDataSource()->chart(), report.traceChartView()->chart());
    EXPECT_EQ(copy.thresholdDataSource()->chart(), report.thresholdChartView()->chart());

    live.scan(3);
    live.manager->updateThreshold(-40);
    live.manager->waitForControlChanges();
    ASSERT_NE(SpectrumCharts(*live.manager), before);
    EXPECT_EQ(SpectrumCharts(copy), before);
}

TEST(SAReportWindow, LaysOutForTheLiveScanOrOneHundredPointSubscan)
{
    LiveSpectrum scanned;
    const auto layout = SpectrumChartsCopy::layout(*scanned.manager);
    EXPECT_EQ(layout.pointCount, 396);

    const struct {
        std::uint64_t start, stop;
        std::int64_t points;
    } cases[] = {
        { 100'000'000, 200'000'000, 100 }, { 100'000'000, 100'010'050, 100 }, // any span of 10 kHz or more
        { 100'000'000, 100'000'150, 150 }, // 100 + (span mod 100) / step
        { 100'000'000, 100'000'100, 100 },
        { 100'000'000, 100'000'099, 0 }, // no 100-point sub-scan fits: no points
        { 200'000'000, 100'000'000, 0 }, // reversed
    };
    for (const auto& c : cases) {
        SAChartManager live(c.start, c.stop, 112, {}, -70, 0, true);
        const auto l = SpectrumChartsCopy::layout(live);
        EXPECT_EQ(l.pointCount, c.points) << c.start << "-" << c.stop;
        EXPECT_EQ(l.startFreqHz, c.start);
        EXPECT_EQ(l.stopFreqHz, c.stop);
        SAReportWindowController report;
        report.loadExistingChartData(live);
        EXPECT_EQ(report.saChartManager()->isAutoscaling(), true);
        if (c.points == 0) {
            EXPECT_TRUE(report.saChartManager()->traceDataSource()->previousSeries()->points().empty());
        }
    }
}

// The report of a demo scan: the five charts, one a page, on the paper of the user's country.
TEST(SAReportWindow, SavesTheDemoScanAsAPdfOfItsShownCharts)
{
    LiveSpectrum live;
    ASSERT_TRUE(live.demo.loaded());
    FakeDialogs dialogs;
    QTemporaryDir dir;
    ImmediateReveal<SAReportWindowController> report(nullptr, &dialogs);
    report.loadExistingChartData(*live.manager);
    report.showWindow();
    EXPECT_EQ(report.delays, std::vector<unsigned> { 2 });
    ASSERT_TRUE(waitUntil([&] { return report.revealed(); }));
    EXPECT_EQ(
        report.checkBoxes()[SAReportWindowController::ThresholdTag]->text(), QStringLiteral("Threshold"));

    const auto charts = ReportWindowController::captureChartScreenshots(report.chartViews());
    ASSERT_TRUE(charts);
    ASSERT_EQ(charts->size(), 5);
    dialogs.nextChoice = dir.filePath(QStringLiteral("spectrum-report.pdf"));
    report.saveButton()->click();
    EXPECT_FALSE(report.isVisible());
    EXPECT_TRUE(dialogs.sheets.empty());
    pdfprobe::expectReport(*dialogs.nextChoice, *charts, ReportWindowController::calculatePaperSizeAndContentRect());

    // Each page holds its chart turned, at two pixels a point or more, and losslessly: line art and
    // text stay exact.
    const QList<pdfprobe::PdfImage> images = pdfprobe::images(*dialogs.nextChoice);
    ASSERT_EQ(images.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(images[i].page, i + 1);
        EXPECT_EQ(images[i].encoding, QStringLiteral("image"));
        EXPECT_GE(images[i].width, 2 * report.chartViews()[i]->height());
        EXPECT_GE(images[i].height, 2 * report.chartViews()[i]->width());
    }
}

namespace {

// The byte range of the largest stream (an image) in a PDF document.
std::pair<qsizetype, qsizetype> largestStream(const QByteArray& pdf)
{
    std::pair<qsizetype, qsizetype> largest { 0, 0 };
    for (qsizetype from = 0;;) {
        const qsizetype start = pdf.indexOf("stream\n", from);
        if (start < 0)
            return largest;
        const qsizetype end = pdf.indexOf("endstream", start + 7);
        if (end < 0)
            return largest;
        if (end - start > largest.second - largest.first)
            largest = { start + 7, end };
        from = end + 9;
    }
}

} // namespace

// A disk that fills up part way through a report of real charts: the write fails as a whole, the
// user is told why, the window stays open and the earlier report is kept. The space runs out in
// the middle of the largest chart image: the PDF writer hands such an image to the file in one
// write, which the disk cuts short without an error, and stops writing after it.
TEST(SAReportWindow, AReportThatDoesNotFitOnTheDiskIsNotSavedAndKeepsTheEarlierOne)
{
    LiveSpectrum live;
    ASSERT_TRUE(live.demo.loaded());
    FakeDialogs dialogs;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("spectrum-report.pdf"));
    const QByteArray earlier = "%PDF-1.4 an earlier report";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(earlier), earlier.size());
    }
    ImmediateReveal<SAReportWindowController> report(nullptr, &dialogs);
    report.loadExistingChartData(*live.manager);
    report.showWindow();
    ASSERT_TRUE(waitUntil([&] { return report.revealed(); }));

    // The same report written where there is room, to learn where its images lie.
    const auto charts = ReportWindowController::captureChartScreenshots(report.chartViews());
    ASSERT_TRUE(charts);
    const ReportPaper paper = ReportWindowController::calculatePaperSizeAndContentRect();
    const QString roomy = dir.filePath(QStringLiteral("roomy.pdf"));
    ASSERT_TRUE(ReportWindowController::printViewToURLAsPDF(
        ChartsPDFView(*charts, paper.paperSize, paper.contentRect), roomy, paper.paperSize));
    QFile roomyFile(roomy);
    ASSERT_TRUE(roomyFile.open(QIODevice::ReadOnly));
    const QByteArray whole = roomyFile.readAll();
    roomyFile.remove();
    const auto [imageStart, imageEnd] = largestStream(whole);
    // Larger than a file's buffer (16 KiB), so that it goes to the disk in one write.
    ASSERT_GT(imageEnd - imageStart, 16 * 1024);

    dialogs.nextChoice = path;
    {
        FileSizeLimit diskSpace(static_cast<rlim_t>((imageStart + imageEnd) / 2));
        report.saveButton()->click();
    }
    ASSERT_EQ(dialogs.sheets.size(), 1u);
    expectReportNotSaved(dialogs.sheets[0], path);
    EXPECT_TRUE(report.isVisible());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("spectrum-report.pdf") })
        << "a temporary file was left behind";
}

namespace {

// The report of `live` saved as a PDF in `dir`, and the picture of its trace chart as stored there.
QImage savedTraceChart(const SAChartManager& live, const QTemporaryDir& dir, const QString& name)
{
    FakeDialogs dialogs;
    ImmediateReveal<SAReportWindowController> report(nullptr, &dialogs);
    report.loadExistingChartData(live);
    report.showWindow();
    if (!waitUntil([&] { return report.revealed(); }))
        return {};
    dialogs.nextChoice = dir.filePath(name + QStringLiteral(".pdf"));
    report.saveButton()->click();
    const QString prefix = dir.filePath(name);
    pdfprobe::run(QStringLiteral("pdfimages"),
        { QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
            *dialogs.nextChoice, prefix });
    return QImage(prefix + QStringLiteral("-000.png"));
}

} // namespace

// Live spectrum charts that take the same scans every time: a carrier at point 120 of 396 on a
// rippled floor, a little stronger in every other scan.
struct FixedLive : SpectrumViews {
    void scan(int count)
    {
        for (int n = 0; n < count; ++n)
            for (std::int64_t i = 0; i < 4; ++i) {
                std::vector<std::int64_t> sweep(112);
                for (std::int64_t k = 0; k < 112; ++k) {
                    const std::int64_t point = i * 112 + k;
                    sweep[static_cast<std::size_t>(k)] = point == 120 ? -50 + n % 2 * 4 : -100 + (point + n) % 5;
                }
                manager->chartSubscan(scantest::subscan(std::move(sweep), i, 4));
            }
    }
};

// A report shows the live charts' own traces: a reference or compared trace drawn on the live
// chart is not copied, nor is the legend that names it.
TEST(SAReportWindow, ShowsNoReferenceOrComparedTraceAndNoLegend)
{
    // Two live charts alike but for the stored traces drawn on one of them.
    FixedLive stored, plain;
    stored.manager->addReferenceTrace({ 400.0, 500.0 }, { -30, -30 }, QStringLiteral("site survey.csv"));
    stored.manager->compareTraces({ 400.0, 450.0 }, { -60, -50 }, { 420.0, 480.0 }, { -70, -65 },
        QStringLiteral("a.csv"), QStringLiteral("b.csv"));
    for (FixedLive* live : { &stored, &plain }) {
        live->scan(3);
        auto& source = *live->manager->traceDataSource();
        source.markers().updateMarker(source.markerSeries()->point(0), 433.9, -64.0);
    }
    ASSERT_EQ(SpectrumCharts(*stored.manager), SpectrumCharts(*plain.manager));
    ASSERT_FALSE(stored.manager->traceDataSource()->chart()->legendEntries().empty());
    ASSERT_NE(ChartCapture::capture(stored.trace), ChartCapture::capture(plain.trace));

    SAReportWindowController report;
    report.loadExistingChartData(*stored.manager);
    const auto& copy = *report.saChartManager()->traceDataSource();
    EXPECT_EQ(copy.referenceSeries()->pointCount(), 0u);
    EXPECT_EQ(copy.compareSeries1()->pointCount(), 0u);
    EXPECT_EQ(copy.compareSeries2()->pointCount(), 0u);
    EXPECT_TRUE(copy.chart()->legendEntries().empty());

    QTemporaryDir dir;
    const QImage withStored = savedTraceChart(*stored.manager, dir, QStringLiteral("stored"));
    ASSERT_FALSE(withStored.isNull());
    EXPECT_EQ(withStored, savedTraceChart(*plain.manager, dir, QStringLiteral("plain")));
}
