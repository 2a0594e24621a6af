/*
 * Runs the same checks on the frequency and band monitored report windows, each fed from a live
 * monitoring source loaded with a demo scan. One test checks that loading copies the live charts
 * once, and that later scans and threshold changes leave the copy as it was. The other saves the
 * shown charts as a PDF, first with both charts and then with the bar chart hidden.
 */
#include "ImmediateReveal.h"
#include "LiveMonitoring.h"
#include "PdfFileProbe.h"
#include "reports/MonBandReportWindowController.h"
#include "reports/MonFreqReportWindowController.h"
#include "support/DeviceTestSupport.h"
#include "support/FakeDialogs.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reportstest;

namespace {

template <class Window> struct MonitoredReportTest : testing::Test { };
using Windows = testing::Types<MonFreqReportWindowController, MonBandReportWindowController>;
TYPED_TEST_SUITE(MonitoredReportTest, Windows);

// Picks, at compile time, the live chart manager that matches the window type and returns it by
// reference.
template <class Window> auto& liveManager(LiveMonitoring& live)
{
    if constexpr (std::is_same_v<Window, MonFreqReportWindowController>)
        return *live.frequencies;
    else
        return *live.bands;
}

} // namespace

TYPED_TEST(MonitoredReportTest, CopiesTheLiveChartsOnceAndLaterScansNeverChangeThem)
{
    LiveMonitoring live;
    ASSERT_TRUE(live.demo.loaded());
    auto& manager = liveManager<TypeParam>(live);
    const MonitoredCharts before(manager);
    ASSERT_FALSE(before.columns.empty());
    ASSERT_FALSE(before.heatmap.empty());

    TypeParam report;
    report.loadExistingChartData(manager);
    const auto& copy = *report.chartManager();
    EXPECT_EQ(MonitoredCharts(copy), before);
    EXPECT_EQ(copy.thresholdValue(), -100);
    EXPECT_EQ(copy.firstColumnChartDataSource()->chart(), report.barChartView()->chart());
    EXPECT_EQ(copy.firstHeatmapChartDataSource()->chart(), report.waterfallChartView()->chart());

    live.scan(4);
    // Scanning and a new threshold change the live manager; the assertion below proves they did,
    // so the unchanged copy is a real check.
    manager.updateThreshold(-115);
    manager.waitForControlChanges();
    ASSERT_FALSE(MonitoredCharts(manager) == before);
    EXPECT_EQ(MonitoredCharts(copy), before);
}

// The report of a demo scan: both charts, one a page; with the bar chart hidden, the waterfall
// alone.
TYPED_TEST(MonitoredReportTest, SavesTheDemoScanAsAPdfOfItsShownCharts)
{
    LiveMonitoring live;
    ASSERT_TRUE(live.demo.loaded());
    FakeDialogs dialogs;
    QTemporaryDir dir;
    const ReportPaper paper = ReportWindowController::calculatePaperSizeAndContentRect();
    const QString name = QString::fromLatin1(TypeParam::staticMetaObject.className());
    // Each pass builds a fresh window and writes to its own file name, so the two PDFs never
    // overwrite each other.
    for (const bool both : { true, false }) {
        ImmediateReveal<TypeParam> report(nullptr, &dialogs);
        report.loadExistingChartData(liveManager<TypeParam>(live));
        report.showWindow();
        EXPECT_EQ(report.delays, std::vector<unsigned> { 2 });
        ASSERT_TRUE(waitUntil([&] { return report.revealed(); }));
        if (!both)
            report.checkBoxes()[TypeParam::BarTag]->click();
        dialogs.nextChoice = dir.filePath(name + (both ? QStringLiteral("-report.pdf") : QStringLiteral("-waterfall.pdf")));
        // These captures, taken just before saving, are the pages the written PDF is expected to
        // hold.
        const auto charts = ReportWindowController::captureChartScreenshots(report.chartViews());
        ASSERT_TRUE(charts);
        ASSERT_EQ(charts->size(), both ? 2 : 1);
        report.saveButton()->click();
        EXPECT_FALSE(report.isVisible());
        pdfprobe::expectReport(*dialogs.nextChoice, *charts, paper);
    }
    // Neither save raised an alert sheet.
    EXPECT_TRUE(dialogs.sheets.empty());
}
