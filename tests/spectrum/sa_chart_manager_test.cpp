/*
 * Tests that drive SAChartManager through SAChartFixture and read back what reaches the trace,
 * waterfall, density, delta and threshold data sources. Each test first calls
 * prepareChartsForNewScan with a scan record, then feeds sweeps with chartSubscan; results are
 * read from the sources' series and grids. Threshold and scaling changes are only checked after
 * waitForControlChanges, which the tests call before reading them. Report copies are made by
 * handing one manager's chartPoints to another manager's setChartPoints.
 */
#include "SAChartFixture.h"
#include "spectrum/HeatmapColorScale.h"

#include <gtest/gtest.h>
#include <limits>
#include <tuple>

using namespace spectrumtest;

namespace {

// Threshold chart column heights are the y values of its series; later tests show each height is
// the amplitude plus 120, so a -115 dBm reading gives 5.
std::vector<double> columnHeights(ThresholdDataSource& source)
{
    return ys(*source.series());
}

// Builds the waterfall row a sweep should produce by mapping each amplitude through
// amplitudeToColor. Each value is narrowed to float first, so the expected value carries float
// precision. Columns past the sweep's end stay 0.0, and sweep values past the column count are
// dropped.
std::vector<double> expectedRow(const std::vector<std::int64_t>& sweep, std::size_t columns)
{
    std::vector<double> row(columns, 0.0);
    for (std::size_t x = 0; x < columns && x < sweep.size(); ++x)
        row[x] = static_cast<float>(HeatmapColorScale::amplitudeToColor(sweep[x]));
    return row;
}

// Reads one waterfall row cell by cell through cellIndex(x, row); the tests show row 0 holds the
// newest completed sweep and row 1 the one before.
std::vector<double> waterfallRow(WaterfallDataSource& source, std::int64_t row)
{
    std::vector<double> out;
    const auto& grid = source.series()->grid();
    for (std::size_t x = 0; x < grid.columnCount(); ++x)
        out.push_back(grid.value(grid.cellIndex(x, static_cast<std::size_t>(row))));
    return out;
}

// Reads the density cell for a frequency column and a dBm value, using the index DensityDataSource
// computes from those two coordinates.
double densityCell(DensityDataSource& source, std::int64_t column, std::int64_t dbm)
{
    return source.series()->cellValue(
        static_cast<std::size_t>(DensityDataSource::indexForXYCoordinate(column, dbm)));
}

} // namespace

TEST(SAChartManager, GettersAreAbsentUntilPreparedThenFollowTheRecord)
{
    SAChartFixture f;
    EXPECT_FALSE(f.manager->getLastTrace());
    EXPECT_FALSE(f.manager->getMaxTrace());
    EXPECT_FALSE(f.manager->getScanFrequenciesMHz());
    EXPECT_FALSE(f.manager->getScanFrequenciesHz());

    // 433.92 MHz in steps of 10 kHz: the frequency list keeps the exact quotient.
    f.manager->prepareChartsForNewScan(scanOf(112, 112, 1, 433'920'000, 10'000));
    // After preparation the maximum hold already holds -120 at every point, but the last trace
    // stays empty until a scan completes.
    EXPECT_FALSE(f.manager->getLastTrace()) << "no complete scan yet";
    EXPECT_EQ(*f.manager->getMaxTrace(), std::vector<int>(112, -120));
    const auto mhz = *f.manager->getScanFrequenciesMHz();
    ASSERT_EQ(mhz.size(), 112u);
    EXPECT_DOUBLE_EQ(mhz[0], 433.92);
    EXPECT_DOUBLE_EQ(mhz[1], 433.93);
    EXPECT_EQ(f.manager->getScanFrequenciesHz()->front(), 433'920'000u);
    // So do the axes.
    EXPECT_DOUBLE_EQ(f.traceSource().startFreqMHz(), 433.92);

    // With one sub-scan per scan, a single sub-scan completes the scan, so the last trace now
    // equals that sweep.
    const auto sweep = ramp(112, -110);
    f.manager->chartSubscan(subscan(sweep, 0));
    EXPECT_EQ(*f.manager->getLastTrace(), std::vector<int>(sweep.begin(), sweep.end()));
}

TEST(SAChartManager, ScanOfOneSubscanFeedsAllFiveChartsWithEverySweep)
{
    SAChartFixture f;
    f.manager->prepareChartsForNewScan(scanOf(112, 112, 1));
    const auto first = ramp(112, -110);
    const auto weaker = flat(112, -115);
    f.manager->chartSubscan(subscan(first, 0));
    f.manager->chartSubscan(subscan(weaker, 0));

    auto& trace = f.traceSource();
    // The previous series holds the last completed sweep, and the current series is reset to -120
    // after each completed scan.
    EXPECT_EQ(ys(*trace.previousSeries()), ys(weaker));
    EXPECT_EQ(ys(*trace.maxSeries()), ys(first)) << "a weaker sweep leaves the maximum hold";
    EXPECT_EQ(ys(*trace.currentSeries()), std::vector<double>(112, -120.0)) << "in-progress trace stays flat";
    EXPECT_EQ(trace.subscanIndicatorSeries()->states()[0].x(), 100.0) << "sub-scan bar stays at the start";
    EXPECT_EQ(waterfallRow(f.waterfallSource(), 0), expectedRow(weaker, 112));
    EXPECT_EQ(waterfallRow(f.waterfallSource(), 1), expectedRow(first, 112));
    // Each cell checked was hit by exactly one of the two sweeps and reads 50.0; column 0 saw -110
    // once and -115 once.
    EXPECT_EQ(densityCell(f.densitySource(), 0, -110), 50.0);
    EXPECT_EQ(densityCell(f.densitySource(), 0, -115), 50.0);
    EXPECT_EQ(densityCell(f.densitySource(), 5, -115), 50.0);
    // Delta: the first sweep is the baseline, the second shows against it.
    EXPECT_EQ(ys(*f.deltaSource().series())[0], -5.0);
    EXPECT_EQ(ys(*f.deltaSource().series())[10], -15.0);
    // Each column is the last sweep's -115 plus 120, which is 5.
    EXPECT_EQ(columnHeights(f.thresholdSource()), std::vector<double>(112, 5.0));
}

TEST(SAChartManager, ScanOfSeveralSubscansFillsSlotsAndCompletesAtTheLast)
{
    // 3 sub-scans of 112 points over 300 points: slots 0–112, 112–224, 224–300.
    SAChartFixture f;
    f.manager->prepareChartsForNewScan(scanOf(300, 112, 3));
    auto& trace = f.traceSource();
    const auto s0 = flat(112, -90), s1 = flat(112, -80), s2 = ramp(112, -100);

    // A sub-scan that leaves the scan incomplete writes only its slot of the current series; the
    // sub-scan indicator moves to the x of the last point written, here point 111.
    f.manager->chartSubscan(subscan(s0, 0, 3));
    auto current = ys(*trace.currentSeries());
    EXPECT_EQ(current[111], -90.0);
    EXPECT_EQ(current[112], -120.0) << "beyond the last slot received";
    EXPECT_EQ(trace.subscanIndicatorSeries()->states()[0].x(), trace.currentSeries()->states()[111].x());

    f.manager->chartSubscan(subscan(s1, 1, 3));
    EXPECT_EQ(ys(*trace.currentSeries())[223], -80.0);
    // The waterfall and the previous series change only when the last sub-scan arrives.
    EXPECT_EQ(waterfallRow(f.waterfallSource(), 0), std::vector<double>(300, 0.0))
        << "whole-scan charts wait";
    EXPECT_EQ(ys(*trace.previousSeries()), std::vector<double>(300, -120.0));

    f.manager->chartSubscan(subscan(s2, 2, 3));
    std::vector<std::int64_t> stitched = s0;
    stitched.insert(stitched.end(), s1.begin(), s1.end());
    // The last slot starts at 224, so only 300 - 224 = 76 of its 112 amplitudes fall inside the
    // scan.
    stitched.insert(stitched.end(), s2.begin(), s2.begin() + 76); // only 76 of the last lie in the scan
    EXPECT_EQ(ys(*trace.previousSeries()), ys(stitched));
    EXPECT_EQ(ys(*trace.maxSeries()), ys(stitched));
    EXPECT_EQ(ys(*trace.currentSeries()), std::vector<double>(300, -120.0)) << "reset after the scan";
    EXPECT_EQ(waterfallRow(f.waterfallSource(), 0), expectedRow(stitched, 300));
    EXPECT_EQ(densityCell(f.densitySource(), 299, stitched[299]), 50.0);
    EXPECT_EQ(ys(*f.thresholdSource().series())[299], static_cast<double>(stitched[299] + 120));
    EXPECT_EQ(*f.manager->getLastTrace(), std::vector<int>(stitched.begin(), stitched.end()));
    // The delta chart took that scan as its baseline.
    EXPECT_EQ(f.deltaSource().firstScanAmplitudes(), stitched);
    // A baseline compared with itself gives zero at every point.
    EXPECT_EQ(ys(*f.deltaSource().series()), std::vector<double>(300, 0.0));

    // The next scan shows against the baseline slot by slot.
    f.manager->chartSubscan(subscan(flat(112, -85), 0, 3));
    EXPECT_EQ(ys(*f.deltaSource().series())[0], 5.0);
    EXPECT_EQ(ys(*f.deltaSource().series())[112], 0.0);
}

TEST(SAChartManager, ShortLongAndStaleSubscansWriteOnlyValidSlots)
{
    SAChartFixture f;
    f.manager->prepareChartsForNewScan(scanOf(300, 112, 3));
    auto& trace = f.traceSource();

    // Short: 40 amplitudes for a 112-point slot.
    f.manager->chartSubscan(subscan(flat(40, -60), 1, 3));
    auto current = ys(*trace.currentSeries());
    EXPECT_EQ(current[112 + 39], -60.0);
    EXPECT_EQ(current[112 + 40], -120.0);
    EXPECT_EQ(ys(*f.thresholdSource().series())[112 + 40], 0.0);

    // Long: 500 amplitudes in the last slot; nothing is written past the scan's 300 points.
    f.manager->chartSubscan(subscan(flat(500, -70), 2, 3));
    EXPECT_EQ(trace.currentSeries()->pointCount(), 300u);
    EXPECT_EQ(ys(*trace.previousSeries())[299], -70.0);

    // Stale: a comparison swaps in a one-sub-scan record of 112 points while a scan of 300 runs.
    f.manager->prepareChartsForNewScan(scanOf(112, 112, 1));
    const auto before = ys(*trace.previousSeries());
    // Index 2 of a 112-point record maps past the charts. The trace and threshold chart ignore it,
    // while the whole-sweep charts still take it.
    f.manager->chartSubscan(subscan(flat(112, -50), 2, 3)); // slots 224–336 lie beyond the charts
    EXPECT_EQ(ys(*trace.previousSeries()), before);
    EXPECT_EQ(columnHeights(f.thresholdSource()), std::vector<double>(112, 0.0));
    // The waterfall and density take it as one whole sweep.
    EXPECT_EQ(waterfallRow(f.waterfallSource(), 0), expectedRow(flat(112, -50), 112));
    EXPECT_EQ(densityCell(f.densitySource(), 0, -50), 50.0);

    // Index 0 still fills slots 0–112.
    f.manager->chartSubscan(subscan(flat(112, -66), 0, 3));
    EXPECT_EQ(ys(*trace.previousSeries()), std::vector<double>(112, -66.0));

    // Indices that would overflow a slot computation are simply out of range.
    const auto traceBefore = ys(*trace.previousSeries());
    const auto columnsBefore = columnHeights(f.thresholdSource());
    // Both extreme indices must be rejected without wrapping into a valid slot; the trace and
    // threshold columns stay unchanged.
    f.manager->chartSubscan(subscan(flat(112, -40), std::numeric_limits<std::int64_t>::max(), 3));
    f.manager->chartSubscan(subscan(flat(112, -40), std::numeric_limits<std::int64_t>::min(), 3));
    EXPECT_EQ(ys(*trace.previousSeries()), traceBefore);
    EXPECT_EQ(columnHeights(f.thresholdSource()), columnsBefore);
}

TEST(SAChartManager, SinglePointScanPlacesItsPointAtTheStart)
{
    SAChartFixture f(100'000'000, 200'000'000, 1);
    f.manager->prepareChartsForNewScan(
        std::make_shared<ScanProperties>(100'000'000, 100'500'000, 500'000, 1, 1));
    // A one-point scan still gets one x value placed at the start frequency, 100 MHz, in the trace
    // and in the waterfall columns.
    ASSERT_EQ(f.traceSource().xValCount(), 1);
    const auto states = f.traceSource().currentSeries()->states();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].x(), 100.0);
    f.manager->chartSubscan(subscan({ -77 }, 0));
    EXPECT_EQ(ys(*f.traceSource().previousSeries()), std::vector<double> { -77.0 });
    EXPECT_EQ(f.waterfallSource().series()->grid().columnXs(), std::vector<double> { 100.0 });
}

TEST(SAChartManager, PreparationRemovesTheComparisonButKeepsTheReference)
{
    SAChartFixture f;
    f.manager->addReferenceTrace({ 120.0, 130.0, 140.0 }, { -80, -70, -60 });
    f.manager->compareTraces({ 110.0, 150.0 }, { -90, -95 }, { 110.0, 150.0 }, { -85, -84 });
    EXPECT_EQ(f.traceSource().compareSeries1()->pointCount(), 2u);
    // Preparing clears both comparison series but leaves the reference trace as it was added.
    f.manager->prepareChartsForNewScan(scanOf(112, 112, 1));
    EXPECT_EQ(f.traceSource().compareSeries1()->pointCount(), 0u);
    EXPECT_EQ(f.traceSource().compareSeries2()->pointCount(), 0u);
    EXPECT_EQ(ys(*f.traceSource().referenceSeries()), (std::vector<double> { -80, -70, -60 }));
}

TEST(SAChartManager, ControlChangesReachTheirChartsInTheOrderMade)
{
    SAChartFixture f;
    f.manager->prepareChartsForNewScan(scanOf(112, 112, 1));
    // 71 threshold updates are queued and then drained by waitForControlChanges; the last one,
    // -30, wins.
    for (int t = -100; t <= -30; ++t)
        f.manager->updateThreshold(t);
    f.manager->updateChartScaling(-30, false);
    f.manager->updateChartScaling(-40, false);
    f.manager->waitForControlChanges();
    EXPECT_EQ(f.manager->thresholdValue(), -30);
    // The trace chart draws the threshold as a two-point line. On the threshold chart the same -30
    // dBm becomes 90, the +120 offset used for its columns.
    EXPECT_EQ(ys(*f.traceSource().thresholdSeries()), (std::vector<double> { -30, -30 }));
    EXPECT_EQ(ys(*f.thresholdSource().thresholdSeries()), std::vector<double>(112, 90.0));
    // The later scaling call, -40, wins on all three sources and on the trace chart's y axis.
    EXPECT_EQ(f.traceSource().maxVisibleYAxisValue(), -40);
    EXPECT_EQ(f.densitySource().maxVisibleYAxisValue(), -40);
    EXPECT_EQ(f.thresholdSource().maxVisibleYAxisValue(), -40);
    EXPECT_EQ(f.trace.chart()->cartesianSystem().yAxis().maximum(), -40.0);
    EXPECT_EQ(f.manager->yAxisMaxValue(), -40);
}

TEST(SAChartManager, ReportCopyIsASnapshotThatLaterLiveChangesNeverTouch)
{
    SAChartFixture live(100'000'000, 200'000'000, 112, -70, -20, false);
    live.manager->prepareChartsForNewScan(scanOf(112, 112, 1));
    live.manager->chartSubscan(subscan(ramp(112, -110), 0));
    live.manager->chartSubscan(subscan(flat(112, -100), 0));
    auto& liveTrace = live.traceSource();
    auto marker = liveTrace.markerSeries()->point(0);
    liveTrace.markers().updateMarker(marker, 150.0, -60.0);

    // The report fixture is built with the live manager's threshold, y maximum and autoscaling,
    // without widgets, and then takes a copy of the live chart points.
    SAChartFixture report(100'000'000, 200'000'000, 112, live.manager->thresholdValue(),
        live.manager->yAxisMaxValue(), live.manager->isAutoscaling(), /*withWidgets*/ false);
    report.manager->setChartPoints(live.manager->chartPoints());

    auto snapshot = [&] {
        auto& t = report.traceSource();
        return std::make_tuple(ys(*t.previousSeries()), ys(*t.maxSeries()), t.markerSeries()->states(),
            report.waterfallSource().series()->grid().values(),
            report.densitySource().series()->grid().values(), ys(*report.deltaSource().series()),
            report.thresholdSource().series()->states());
    };
    const auto copied = snapshot();
    EXPECT_EQ(std::get<0>(copied), ys(flat(112, -100)));
    // The maximum hold is the pointwise maximum of the two sweeps: the ramp where it rises above
    // -100, otherwise -100.
    std::vector<double> held = ys(ramp(112, -110));
    for (auto& y : held)
        y = std::max(y, -100.0);
    EXPECT_EQ(std::get<1>(copied), held);
    EXPECT_EQ(std::get<2>(copied)[0].x(), 150.0);
    EXPECT_EQ(std::get<2>(copied)[0].y(), -60.0);
    EXPECT_EQ(report.traceSource().markerSeries()->point(0).tooltip(), nullptr) << "tooltips are not copied";
    EXPECT_EQ(report.traceSource().maxDataPointValue(), -11);
    EXPECT_EQ(report.traceSource().crosshair()->delegate(), nullptr);
    // The in-progress trace is copied flat at -120 because the last live sweep completed its scan.
    EXPECT_EQ(ys(*report.traceSource().currentSeries()), std::vector<double>(112, -120.0));

    // Everything live moves on.
    liveTrace.markers().updateMarker(marker, 170.0, -30.0);
    live.manager->chartSubscan(subscan(flat(112, -20), 0));
    live.manager->updateThreshold(-90);
    live.manager->prepareChartsForNewScan(scanOf(50, 50, 1));
    live.manager->waitForControlChanges();
    EXPECT_EQ(snapshot(), copied);
}

TEST(SAChartManager, ReportCopyBeforeAnyCompleteScanShowsFlatTraces)
{
    SAChartFixture live;
    // Copying before any sweep still gives flat -120 traces and all 100 marker points.
    SAChartFixture report(100'000'000, 200'000'000, 112, -70, -20, false, false);
    report.manager->setChartPoints(live.manager->chartPoints());
    EXPECT_EQ(ys(*report.traceSource().previousSeries()), std::vector<double>(112, -120.0));
    EXPECT_EQ(ys(*report.traceSource().maxSeries()), std::vector<double>(112, -120.0));
    EXPECT_EQ(report.traceSource().markerSeries()->pointCount(), 100u);
}
