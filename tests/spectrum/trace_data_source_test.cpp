/*
 * Tests the trace chart's data source through SAChartFixture and its chart manager. It covers the
 * autoscaled y-axis top, axis ranges and label texts, series drawing order, the threshold line,
 * and reference and comparison traces. Each updateChartScaling or updateThreshold call is followed
 * by waitForControlChanges before the chart is read.
 */
#include "SAChartFixture.h"

#include <gtest/gtest.h>

using namespace spectrumtest;

TEST(TraceDataSource, AutoscalingTopFollowsTheMaximumHoldButNeverExceedsZero)
{
    struct Case {
        std::int64_t strongest;
        std::int64_t top;
    };
    // The top is the strongest level plus 10 dB, capped at zero: −85 gives −75, −10 gives 0, and
    // −5 would give +5 but is capped to 0.
    const Case cases[] = { { -120, -110 }, { -85, -75 }, { -10, 0 }, { -5, 0 } };
    for (const auto& c : cases) {
        SAChartFixture f(100'000'000, 200'000'000, 112, -70, -20, /*autoscaling*/ true);
        f.manager->prepareChartsForNewScan(scanOf(112, 112, 1));
        auto sweep = flat(112, -120);
        sweep[40] = c.strongest;
        f.manager->chartSubscan(subscan(sweep, 0));
        EXPECT_EQ(f.traceSource().maxVisibleYAxisValue(), c.top) << c.strongest;
        EXPECT_EQ(f.trace.chart()->cartesianSystem().yAxis().maximum(), static_cast<double>(c.top));
    }

    // Turning autoscaling off shows the chosen top; turning it on again replaces it at once.
    SAChartFixture f(100'000'000, 200'000'000, 112, -70, -20, true);
    f.manager->prepareChartsForNewScan(scanOf(112, 112, 1));
    f.manager->chartSubscan(subscan(flat(112, -60), 0));
    f.manager->updateChartScaling(-30, false);
    f.manager->waitForControlChanges();
    EXPECT_EQ(f.trace.chart()->cartesianSystem().yAxis().maximum(), -30.0);
    f.manager->updateChartScaling(-30, true);
    f.manager->waitForControlChanges();
    // The maximum hold is flat at −60, so turning autoscaling back on sets the top to −60 + 10 =
    // −50.
    EXPECT_EQ(f.trace.chart()->cartesianSystem().yAxis().maximum(), -50.0);
}

TEST(TraceDataSource, AxesTakeTheExactRangeAndTheirOwnTexts)
{
    SAChartFixture f(2'401'500'000, 2'495'700'000);
    const auto& cs = f.trace.chart()->cartesianSystem();
    EXPECT_EQ(cs.xAxis().minimum(), 2401.5);
    EXPECT_EQ(cs.xAxis().maximum(), 2495.7);
    auto& ds = f.traceSource();
    // The span is 2495.7 − 2401.5 = 94.2 MHz, and 94.2 / 16 = 5.8875.
    EXPECT_DOUBLE_EQ(*ds.stepForAxis(cs.xAxis()), 5.8875);
    EXPECT_EQ(ds.stepForAxis(cs.yAxis()), 10.0);
    EXPECT_EQ(cs.yAxis().minimum(), -120.0);
    EXPECT_EQ(cs.yAxis().maximum(), -20.0);
    EXPECT_EQ(cs.xAxis().caption(), "Frequency (MHz)");
    EXPECT_EQ(cs.yAxis().caption(), "Signal Strength (dBm)");
    // X labels round to one decimal, y labels drop the fraction toward zero (−71.8 gives −71), and
    // NaN shows as "0".
    EXPECT_EQ(ds.textForValue(2401.0, cs.xAxis()), "2401.0");
    EXPECT_EQ(ds.textForValue(2406.875, cs.xAxis()), "2406.9");
    EXPECT_EQ(ds.textForValue(-71.8, cs.yAxis()), "-71");
    EXPECT_EQ(ds.textForValue(std::nan(""), cs.yAxis()), "0");
    EXPECT_EQ(ds.nameForSeries(*ds.referenceSeries()), "Series 7");
}

TEST(TraceDataSource, SeriesAreDrawnMarkersFirstThenTheTraces)
{
    SAChartFixture f;
    std::vector<int> tags;
    for (const auto& s : f.trace.chart()->series())
        tags.push_back(s->tag());
    EXPECT_EQ(tags, (std::vector<int> { 8, 0, 1, 2, 3, 4, 5, 6, 7 }));
}

TEST(TraceDataSource, ThresholdLineSpansTheRangeAndMovesBothEnds)
{
    SAChartFixture f(2'401'500'000, 2'495'700'000);
    f.manager->updateThreshold(-55);
    f.manager->waitForControlChanges();
    const auto states = f.traceSource().thresholdSeries()->states();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].x(), 2401.5);
    EXPECT_EQ(states[1].x(), 2495.7);
    EXPECT_EQ(states[0].y(), -55.0);
    EXPECT_EQ(states[1].y(), -55.0);
}

TEST(TraceDataSource, ReferenceAndComparisonRebuildTheChart)
{
    SAChartFixture f;
    f.manager->prepareChartsForNewScan(scanOf(112, 112, 1));
    f.manager->chartSubscan(subscan(flat(112, -70), 0));
    // Places marker slot 3 so the test can check that adding a reference clears it.
    f.traceSource().markers().updateMarker(f.traceSource().markerSeries()->point(3), 150.0, -60.0);

    // Frequencies partly outside the scan leave the axes at the scan's range.
    f.manager->addReferenceTrace({ 50.0, 150.0, 250.0 }, { -90, -80, -70 });
    EXPECT_EQ(ys(*f.traceSource().referenceSeries()), (std::vector<double> { -90, -80, -70 }));
    EXPECT_EQ(ys(*f.traceSource().previousSeries()), std::vector<double>(112, -120.0));
    EXPECT_EQ(ys(*f.traceSource().maxSeries()), std::vector<double>(112, -120.0));
    EXPECT_TRUE(placedMarkers(f.traceSource()).empty());
    // The axes stay at the scan's range and are not widened to the reference's 50–250.
    EXPECT_EQ(f.trace.chart()->cartesianSystem().xAxis().minimum(), 100.0);
    EXPECT_EQ(f.trace.chart()->cartesianSystem().xAxis().maximum(), 111.25);
    // This stays at −70 even though the maximum series was reset to −120.
    EXPECT_EQ(f.traceSource().maxDataPointValue(), -70) << "kept until the next preparation";

    // Arrays of different lengths are not drawn.
    f.manager->compareTraces({ 110.0, 120.0 }, { -90 }, { 110.0, 120.0 }, { -90, -91 });
    // Series 1 has two frequencies but one level, so it stays empty while series 2 is drawn.
    EXPECT_EQ(f.traceSource().compareSeries1()->pointCount(), 0u);
    EXPECT_EQ(f.traceSource().compareSeries2()->pointCount(), 2u);
    f.manager->removeTracecomparison();
    f.manager->removeReferenceTrace();
    EXPECT_EQ(f.traceSource().compareSeries2()->pointCount(), 0u);
    EXPECT_EQ(f.traceSource().referenceSeries()->pointCount(), 0u);
}

