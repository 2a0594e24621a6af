/*
 * Checks the monitored-frequency and monitored-band chart managers. Each feeds a column chart and
 * an optional waterfall with one slot per item. Item amplitudes are measured once per complete
 * scan, with sub-scans of an earlier Start ignored. Threshold changes recolour both charts, and a
 * report copy of the chart points stays frozen. Charts stay consistent while Starts, sub-scans,
 * threshold changes and hovering run on separate threads. With the 40-point ramp, each column's
 * height is the reading plus 120 dB: -108 dBm gives 12.
 */
#include "MonitoringTestSupport.h"
#include "monitoring/MonBandChartManager.h"
#include "monitoring/MonFreqChartManager.h"
#include "settings/UserDefaultsManager.h"

#include <gtest/gtest.h>
#include <thread>

using namespace monitoringtest;

namespace {

struct FreqCharts {
    explicit FreqCharts(std::int64_t threshold = -60)
    {
        // Both views are sized before the manager is built over their charts.
        columns.resize(600, 300);
        waterfall.resize(600, 300);
        manager = std::make_unique<MonFreqChartManager>(columns.chart(), waterfall.chart(), threshold);
    }
    MonFreqColumnDataSource& columnSource() { return *manager->firstColumnChartDataSource(); }
    MonitoredWaterfallDataSource& waterfallSource() { return *manager->firstHeatmapChartDataSource(); }
    double column(std::size_t i) { return columnSource().series()->states()[i].y(); }
    // The picture's cell of item column i in row 0.
    float newestCell(std::size_t i)
    {
        const auto grid = waterfallSource().series()->grid();
        return grid.value(grid.cellIndex(2 * i, 0));
    }

    chartkit::ChartView columns, waterfall;
    std::unique_ptr<MonFreqChartManager> manager;
};

// 40 points from 100 MHz, 250 kHz apart; amplitude -110 + i at point i.
const std::vector<std::int64_t> kRamp = ramp(40);

TEST(MonitoredChartManager, BuildsChartsForEverySlot)
{
    FreqCharts f(-70);
    // The slot count comes from the user defaults; the waterfall keeps one more sweep than there
    // are slots.
    const std::int64_t n = UserDefaultsManager::monFreqBandCount();
    EXPECT_EQ(f.columnSource().itemCount(), n);
    EXPECT_EQ(f.columnSource().thresholdValue(), -70);
    EXPECT_EQ(f.waterfallSource().monItemCount(), n);
    EXPECT_EQ(f.waterfallSource().sweepCount(), n + 1);
    EXPECT_EQ(f.waterfallSource().itemType(), MonitoredWaterfallDataSource::ItemType::MonitoredFrequency);
    EXPECT_FALSE(f.manager->scanProperties());
    // Without a scan any frequency reads -120, the value unmeasured items get below.
    EXPECT_EQ(f.manager->amplitudeAtFrequency(100'000'000), -120);
}

TEST(MonitoredChartManager, MeasuresOncePerCompleteScanAndFeedsBothCharts)
{
    FreqCharts f(-100);
    // Three sub-scans of 14 points (the last reaches past the 40-point grid).
    auto scan = scanOf(40, 100'000'000, 250'000, 14, 3);
    // Column slot i shows item number i + 1. Item 2 is never listed, so slot 1 stays unmeasured,
    // while key 0 and item 25 have no slot among those checked.
    f.manager->prepareChartsForNewScan(scan,
        { frequency("1", "100.25"), frequency("3", "105"), frequency("4", "200"), frequency("x", "101"),
            frequency("25", "101"), frequency("3", "102.5") });
    for (std::int64_t i = 0; i < 2; ++i) {
        f.manager->chartSubscan(
            subscan(std::vector<std::int64_t>(kRamp.begin() + i * 14, kRamp.begin() + i * 14 + 14), i, 3));
        // The first two sub-scans alone measure nothing: readings come only once the whole scan is
        // in.
        EXPECT_TRUE(f.manager->amplitudeDict().empty()) << i;
    }
    f.manager->chartSubscan(subscan(std::vector<std::int64_t>(kRamp.begin() + 28, kRamp.end()), 2, 3));

    // Item 3 appears twice: the later one (102.5 MHz: points 10 and 11) wins. Identifiers that are
    // no number share key 0; item 25 keeps its own number; item 4 lies outside the scan.
    EXPECT_EQ(f.manager->amplitudeDict(),
        (MonitoredAmplitudes { { 0, -105 }, { 1, -108 }, { 3, -99 }, { 4, -120 }, { 25, -105 } }));
    // 105 MHz is point 20, and the reading -89 is point 21's level, just as 102.5 MHz gives point
    // 11's -99.
    EXPECT_EQ(f.manager->amplitudeAtFrequency(105'000'000), -89);
    // Item 1 reads -108, and -108 + 120 = 12. Item 3's -99 gives 21, and item 4's -120 gives 0.
    EXPECT_EQ(f.column(0), 12.0);
    EXPECT_EQ(f.column(1), 0.0);
    EXPECT_EQ(f.column(2), 21.0);
    EXPECT_EQ(f.column(3), 0.0);
    EXPECT_EQ(f.newestCell(0), Green);
    EXPECT_EQ(f.newestCell(1), MonitoredWaterfallDataSource::kNotMeasured);
    // -99 is above the -100 threshold, so red; -108 below it is green.
    EXPECT_EQ(f.newestCell(2), Red);
    EXPECT_EQ(f.newestCell(3), Green); // "no reading" is coloured like any reading

    // A second Start with a shorter list leaves nothing of the first.
    f.manager->prepareChartsForNewScan(scanOf(40), { frequency("2", "100") });
    EXPECT_TRUE(f.manager->amplitudeDict().empty());
    EXPECT_EQ(f.column(0), 0.0);
    EXPECT_EQ(f.newestCell(0), MonitoredWaterfallDataSource::kNotMeasured);
    f.manager->chartSubscan(subscan(kRamp));
    // ramp(40) at 100 MHz gives -109, the level of point 1, the same way as above.
    EXPECT_EQ(f.manager->amplitudeDict(), (MonitoredAmplitudes { { 2, -109 } }));
}

TEST(MonitoredChartManager, ALateSubscanOfAnEarlierScanChangesNothing)
{
    FreqCharts f(-100);
    auto first = scanOf(40);
    f.manager->prepareChartsForNewScan(first, { frequency("1", "100") });
    f.manager->prepareChartsForNewScan(scanOf(40), { frequency("2", "100") });
    // The reading queue still held the earlier record when the next Start prepared the charts.
    f.manager->onlySubscan(subscan(kRamp), *first);
    EXPECT_TRUE(f.manager->amplitudeDict().empty());
    EXPECT_EQ(f.column(0), 0.0);
    EXPECT_EQ(f.newestCell(0), MonitoredWaterfallDataSource::kNotMeasured);
}

TEST(MonitoredChartManager, ThresholdChangesReachBothCharts)
{
    FreqCharts f(-60);
    f.manager->prepareChartsForNewScan(scanOf(40), { frequency("1", "100") });
    f.manager->chartSubscan(subscan(kRamp)); // item 1 reads -109
    f.manager->updateThreshold(-109);
    f.manager->waitForControlChanges();
    EXPECT_EQ(f.manager->thresholdValue(), -109);
    // The threshold line sits at -109 + 120 = 11, level with item 1's column.
    EXPECT_EQ(f.columnSource().thresholdSeries()->states()[0].y(), 11.0);
    EXPECT_EQ(f.columnSource().series()->states()[0].brush(), MonFreqColumnDataSource::belowBrush());
    // A threshold change recolours only rows added after it.
    EXPECT_EQ(f.newestCell(0), Green); // shown rows keep their colour
    f.manager->chartSubscan(subscan(kRamp));
    // A reading equal to the threshold counts as red in the waterfall.
    EXPECT_EQ(f.newestCell(0), Red); // at the threshold
}

TEST(MonitoredChartManager, AReportCopyMatchesTheLiveChartsAndNeverChangesAfterwards)
{
    FreqCharts live(-100);
    live.manager->prepareChartsForNewScan(scanOf(40), { frequency("1", "100"), frequency("2", "105") });
    live.manager->chartSubscan(subscan(kRamp));
    live.manager->chartSubscan(subscan(ramp(40, -115)));

    FreqCharts report(-100);
    // The report gets only the copied points, with no scan properties and no items.
    report.manager->setChartPoints(live.manager->chartPoints());
    const auto copied = report.columnSource().series()->states();
    EXPECT_EQ(copied, live.columnSource().series()->states());
    EXPECT_EQ(report.columnSource().maxSeries()->states(), live.columnSource().maxSeries()->states());
    EXPECT_EQ(
        report.waterfallSource().series()->grid().values(), live.waterfallSource().series()->grid().values());
    EXPECT_FALSE(report.manager->scanProperties());
    EXPECT_TRUE(report.manager->amplitudeDict().empty());

    const auto grid = report.waterfallSource().series()->grid().values();
    // Changing the live charts in every way after the copy must leave the report's states and grid
    // untouched.
    live.manager->chartSubscan(subscan(ramp(40, -60)));
    live.manager->updateThreshold(-20);
    live.manager->prepareChartsForNewScan(scanOf(40), {});
    live.manager->waitForControlChanges();
    EXPECT_EQ(report.columnSource().series()->states(), copied);
    EXPECT_EQ(report.waterfallSource().series()->grid().values(), grid);

    // A report knows no items: hovering shows nothing.
    hover(report.columns, 1, report.columnSource().series()->states()[0].y() / 2);
    EXPECT_FALSE(report.columnSource().tooltipDisplayed());
}

TEST(MonitoredChartManager, WithoutWaterfallOnlyTheColumnsAreFed)
{
    MonFreqChartManager manager(nullptr, -60);
    EXPECT_FALSE(manager.firstHeatmapChartDataSource());
    manager.prepareChartsForNewScan(scanOf(40), { frequency("1", "100") });
    manager.chartSubscan(subscan(kRamp));
    EXPECT_EQ(manager.firstColumnChartDataSource()->series()->states()[0].y(), 11.0);
    manager.updateThreshold(-50);
    manager.waitForControlChanges(); // else the recolouring may land on the copied columns
    chartkit::HeatmapGrid ignored({ 1.0 }, { 0.0 });
    // The grid argument is ignored here, since this manager has no waterfall.
    manager.setChartPoints({ { { chartkit::PointState(1, 42), QString(), nullptr } },
        { { chartkit::PointState(1, 50), QString(), nullptr } }, ignored });
    EXPECT_EQ(manager.firstColumnChartDataSource()->series()->states(),
        (std::vector<chartkit::PointState> { { 1, 42 } }));
}

TEST(MonitoredChartManager, BandsAreMeasuredWhollyInsideTheScan)
{
    // Bands are measured over the points lying inside them. Band 1 covers points 0 to 2 and reads
    // -108. Band 2, between points 0 and 1, contains none and reads -120. Band 3 ends past the
    // last point at 109.75 MHz and also reads -120.
    MonBandChartManager manager(nullptr, nullptr, -100);
    EXPECT_EQ(manager.firstHeatmapChartDataSource()->itemType(),
        MonitoredWaterfallDataSource::ItemType::MonitoredBand);
    manager.prepareChartsForNewScan(scanOf(40),
        { band("1", "100", "100.5"), band("2", "100.01", "100.2"), band("3", "109.5", "110.000001") });
    manager.chartSubscan(subscan(kRamp));
    EXPECT_EQ(manager.amplitudeDict(), (MonitoredAmplitudes { { 1, -108 }, { 2, -120 }, { 3, -120 } }));
    // 109 to 109.5 MHz covers points 36 to 38; the highest, point 38, reads -72.
    EXPECT_EQ(manager.amplitudeInBand(109'000'000, 109'500'000), -72);
    EXPECT_EQ(manager.firstColumnChartDataSource()->series()->states()[0].y(), 12.0);
}

TEST(MonitoredChartManager, StartsRacingScansLeaveConsistentCharts)
{
    FreqCharts f(-100);
    auto scan = scanOf(40, 100'000'000, 250'000, 14, 3);
    f.manager->prepareChartsForNewScan(scan, { frequency("1", "100") });
    std::atomic<bool> stop = false;
    // The reading queue: sub-scans of whatever scan is current, as a link delivers them.
    std::thread reader([&] {
        std::int64_t i = 0;
        while (!stop) {
            f.manager->chartSubscan(subscan(ramp(14), i % 3, 3));
            ++i;
        }
    });
    // The writing queue: Start after Start; the main thread: threshold changes and hover.
    std::thread writer([&] {
        // Each Start lists one item from 1 to 20; the last, k = 199, lists item 20.
        for (int k = 0; k < 200; ++k)
            f.manager->prepareChartsForNewScan(
                scanOf(40, 100'000'000, 250'000, 14, 3), { frequency(QString::number(k % 20 + 1), "100") });
    });
    for (int k = 0; k < 200; ++k) {
        f.manager->updateThreshold(-100 + k % 50);
        hover(f.columns, (k % 20) + 1, 5);
    }
    writer.join();
    stop = true;
    reader.join();
    // Pending threshold changes finish before the tooltip and readings are checked.
    f.manager->waitForControlChanges();
    leave(f.columns);
    EXPECT_FALSE(f.columnSource().tooltipDisplayed());
    // The last Start's item is the only one measured since.
    for (const auto& [number, dbm] : f.manager->amplitudeDict())
        EXPECT_EQ(number, 20) << dbm;
}

} // namespace
