/*
 * Exercises the delta and threshold data sources directly on a fresh chart, with no controller.
 * Each source is created with a range in Hz and a point count. It is then fed amplitude vectors
 * through chartFirstSubscan, chartLastSubscan or chartOnlySubscan with a start and end slot. The
 * resulting series values, brushes, axis bounds, zoom regions and axis label texts are checked.
 * Delta values are amplitudes minus a baseline scan. Threshold columns are amplitudes shifted by
 * 120, coloured against the threshold.
 */
#include "SpectrumTestSupport.h"
#include "platform/chartkit/AxisScale.h"
#include "platform/chartkit/ChartFrame.h"
#include "platform/dispatch/SerialQueue.h"
#include "spectrum/DeltaDataSource.h"
#include "spectrum/ThresholdDataSource.h"

#include <gtest/gtest.h>

using namespace spectrumtest;

TEST(DeltaDataSource, BaselineIsTheFirstCompleteScanAfterAPreparation)
{
    auto ds = DeltaDataSource::create(chartkit::Chart::create(), 100'000'000, 200'000'000, 4);
    // One scan of two sub-scans of 2 points: the baseline.
    ds->chartFirstSubscan(std::vector<std::int64_t> { -80, -70 }, 0, 2);
    // The last sub-scan completes the first scan, which becomes the baseline, so every delta is
    // zero and isFirstScan turns false.
    ds->chartLastSubscan(std::vector<std::int64_t> { -60, -50 }, 2, 4);
    EXPECT_EQ(ys(*ds->series()), std::vector<double>(4, 0.0));
    EXPECT_FALSE(ds->isFirstScan());

    ds->chartFirstSubscan(std::vector<std::int64_t> { -75, -73 }, 0, 2);
    // Deltas are the new amplitude minus the baseline: −75 − (−80) = 5 and −73 − (−70) = −3. Slots
    // 2 and 3 were not fed again and keep 0.
    EXPECT_EQ(ys(*ds->series()), (std::vector<double> { 5, -3, 0, 0 }));

    // A new preparation of the same range drops the baseline.
    ds->prepareForNewScan(100'000'000, 200'000'000, 4);
    EXPECT_EQ(ds->firstScanAmplitudes(), std::vector<std::int64_t>(4, 0));
    // A single sub-scan covering all four slots completes a scan by itself, so this first one
    // becomes the new baseline of −90 everywhere.
    ds->chartOnlySubscan(std::vector<std::int64_t> { -90, -90, -90, -90 }, 0, 4);
    ds->chartOnlySubscan(std::vector<std::int64_t> { -80, -95, -90, -90 }, 0, 4);
    EXPECT_EQ(ys(*ds->series()), (std::vector<double> { 10, -5, 0, 0 }));

    // Slots beyond the line or the baseline are left alone; a reversed slot writes nothing.
    ds->chartOnlySubscan(std::vector<std::int64_t> { -70, -70, -70 }, 2, 5);
    // A start of 3 with an end of 1 writes no slot.
    ds->chartOnlySubscan(std::vector<std::int64_t> { -10 }, 3, 1);
    EXPECT_EQ(ys(*ds->series()), (std::vector<double> { 10, -5, 20, 20 }));
}

TEST(DeltaDataSource, AxisIsFixedOnlyAtConstruction)
{
    auto ds = DeltaDataSource::create(chartkit::Chart::create(), 401'500'000, 495'700'000, 5);
    const auto& cs = ds->chart()->cartesianSystem();
    EXPECT_EQ(cs.yAxis().minimum(), -10.0) << "the reload at construction";
    EXPECT_EQ(cs.yAxis().maximum(), 10.0);
    EXPECT_EQ(cs.xAxis().minimum(), 401.5);
    // A span of 94.2 MHz over five points gives 23.55 MHz between points; the expected step of
    // 5.8875 is a quarter of that.
    EXPECT_DOUBLE_EQ(*ds->stepForAxis(cs.xAxis()), 5.8875);
    EXPECT_DOUBLE_EQ(ds->series()->states()[4].x(), 495.7);
    EXPECT_FALSE(ds->isFirstAppearance());
    // After construction the y minimum is no longer pinned, so later reloads take the range from
    // the data.
    EXPECT_EQ(ds->minimumForAxis(cs.yAxis()), std::nullopt) << "later reloads follow the data";
    EXPECT_EQ(cs.yAxis().caption(), "Delta Amplitude (dBm)");

    // Stored points take the place of the live series while resetChart runs; clearing them
    // afterwards with nullopt leaves the restored two points in the series.
    ds->setDeltaSeriesPoints(std::vector<chartkit::PointData> {
        { chartkit::PointState(401.0, 3.0), {}, {} }, { chartkit::PointState(450.5, -7.0), {}, {} } });
    ds->resetChart();
    ds->setDeltaSeriesPoints(std::nullopt);
    const auto states = ds->series()->states();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[1].x(), 450.5);
    EXPECT_EQ(states[1].y(), -7.0);
}

namespace {

// The texts of the amplitude ticks the kit draws from the data source's answers and the line.
std::vector<QString> amplitudeTickTexts(DeltaDataSource& ds)
{
    // Resolves the y axis the same way the chart kit does, from the frame and its data range. Each
    // tick then gets the data source's text, or an empty string where the source gives none.
    const auto frame = ds.chart()->frame();
    const auto scale = chartkit::detail::resolveAxis(frame->y, chartkit::detail::dataRange(*frame, chartkit::AxisKind::Y));
    std::vector<QString> texts;
    for (const double tick : scale.ticks())
        texts.push_back(ds.textForValue(tick, ds.chart()->cartesianSystem().yAxis()).value_or(QString()));
    return texts;
}

} // namespace

TEST(DeltaDataSource, AmplitudeTicksAreWholeDecibelsEachLabelledOnce)
{
    auto ds = DeltaDataSource::create(chartkit::Chart::create(), 100'000'000, 200'000'000, 6);
    // A reload with no scan (a report made before any data): a flat line at 0.
    ds->resetChart();
    // With no data the line is flat at 0, and the ticks are its neighbours −1 and 1.
    EXPECT_EQ(amplitudeTickTexts(*ds), (std::vector<QString> { "-1", "0", "1" }));

    // A few dB either way: every tick a whole dB.
    ds->chartOnlySubscan(std::vector<std::int64_t>(6, -80), 0, 6);
    // Against a baseline of −80 the deltas run from −2 to 3, so each whole dB in that range is one
    // tick.
    ds->chartOnlySubscan(std::vector<std::int64_t> { -82, -80, -79, -77, -80, -80 }, 0, 6);
    EXPECT_EQ(amplitudeTickTexts(*ds), (std::vector<QString> { "-2", "-1", "0", "1", "2", "3" }));
    // A flat line elsewhere than 0 is shown with its neighbours.
    ds->chartOnlySubscan(std::vector<std::int64_t>(6, -84), 0, 6);
    EXPECT_EQ(amplitudeTickTexts(*ds), (std::vector<QString> { "-5", "-4", "-3" }));
}

namespace {

// Builds a three-point threshold source over 100 to 200 MHz. The default threshold is −70 dBm,
// with a fixed top of −20 dBm and no autoscaling.
struct ThresholdFixture {
    explicit ThresholdFixture(std::int64_t threshold = -70, bool autoscaling = false, std::int64_t top = -20)
        : ds(ThresholdDataSource::create(
            chartkit::Chart::create(), 100'000'000, 200'000'000, 3, threshold, top, autoscaling))
    {
    }
    // A column's y is its amplitude plus 120, so −70 dBm plots at 50.
    chartkit::PointState column(std::size_t i) const { return ds->series()->states()[i]; }
    std::pair<double, double> region() const { return *ds->chart()->cartesianSystem().yAxis().zoomRegion(); }
    // Threshold updates run on the source's control queue; waiting for it makes their effects
    // visible to the next check.
    void settle() const { ds->controlQueue()->waitUntilAllOperationsAreFinished(); }
    std::shared_ptr<ThresholdDataSource> ds;
};

} // namespace

TEST(ThresholdDataSource, FedColumnsAreRedAtOrAboveTheThreshold)
{
    ThresholdFixture f(-70);
    EXPECT_EQ(f.column(0).brush(), std::nullopt) << "white until fed";
    f.ds->chartFirstSubscan(std::vector<std::int64_t> { -71, -70, -40 }, 0, 3);
    EXPECT_EQ(f.column(0).y(), 49.0);
    // −71 is below the −70 threshold; −70 counts as above, because the test is "at or above".
    EXPECT_EQ(f.column(0).brush(), ThresholdDataSource::belowBrush());
    EXPECT_EQ(f.column(1).y(), 50.0);
    EXPECT_EQ(f.column(1).brush(), ThresholdDataSource::aboveBrush());
    EXPECT_EQ(f.column(2).y(), 80.0);
    EXPECT_EQ(f.column(2).brush(), ThresholdDataSource::aboveBrush());
}

TEST(ThresholdDataSource, AThresholdChangeKeepsAColumnAtTheNewThresholdGreenUntilItsNextSweep)
{
    ThresholdFixture f(-80);
    f.ds->chartOnlySubscan(std::vector<std::int64_t> { -70, -90, -60 }, 0, 3);
    f.ds->updateThresholdSeries(-70);
    f.settle();
    // Column 0 sits at −70, now equal to the new threshold, but it keeps its old brush until it is
    // swept again.
    EXPECT_EQ(f.column(0).brush(), ThresholdDataSource::belowBrush());
    EXPECT_EQ(f.column(2).brush(), ThresholdDataSource::aboveBrush());
    // The threshold line is also the threshold plus 120: −70 gives 50, −120 gives 0 and 0 gives
    // 120.
    EXPECT_EQ(ys(*f.ds->thresholdSeries()), std::vector<double>(3, 50.0));
    f.ds->chartOnlySubscan(std::vector<std::int64_t> { -70 }, 0, 1);
    EXPECT_EQ(f.column(0).brush(), ThresholdDataSource::aboveBrush());

    f.ds->updateThresholdSeries(-120);
    f.settle();
    EXPECT_EQ(ys(*f.ds->thresholdSeries()), std::vector<double>(3, 0.0));
    f.ds->updateThresholdSeries(0);
    f.settle();
    EXPECT_EQ(ys(*f.ds->thresholdSeries()), std::vector<double>(3, 120.0));
}

TEST(ThresholdDataSource, VerticalRegionFollowsTheTallestColumnOrTheChosenTop)
{
    ThresholdFixture autoscaled(-70, true);
    EXPECT_EQ(autoscaled.region(), std::make_pair(0.0, 10.0)) << "nothing fed: a top of −110 dBm";
    autoscaled.ds->chartFirstSubscan(std::vector<std::int64_t> { -35, -90, -90 }, 0, 3);
    // The zoom region is recomputed only when a last sub-scan ends the scan.
    EXPECT_EQ(autoscaled.region(), std::make_pair(0.0, 10.0)) << "not rezoomed before a scan ends";
    autoscaled.ds->chartLastSubscan(std::vector<std::int64_t> { -35, -90, -90 }, 0, 3);
    // The expected tops are 10 above the tallest column: −35 dBm is 85, giving 95.
    EXPECT_EQ(autoscaled.region(), std::make_pair(0.0, 95.0));
    autoscaled.ds->chartLastSubscan(std::vector<std::int64_t> { -5 }, 1, 2);
    // −5 dBm is 115, and 10 more would pass 120, so the expected top is 120.
    EXPECT_EQ(autoscaled.region(), std::make_pair(0.0, 120.0));

    ThresholdFixture fixed(-70, false, -20);
    fixed.ds->chartLastSubscan(std::vector<std::int64_t> { -5, -5, -5 }, 0, 3);
    // Without autoscaling the top follows the chosen −20 dBm, which is 100, even though the
    // columns reach 115.
    EXPECT_EQ(fixed.region(), std::make_pair(0.0, 100.0));

    const auto& cs = fixed.ds->chart()->cartesianSystem();
    EXPECT_EQ(cs.yAxis().minimum(), 0.0);
    EXPECT_EQ(cs.yAxis().maximum(), 120.0);
    // Axis labels undo the shift of 120: 0 reads −120 and 50 reads −70.
    EXPECT_EQ(fixed.ds->textForValue(0.0, cs.yAxis()), "-120");
    EXPECT_EQ(fixed.ds->textForValue(50.0, cs.yAxis()), "-70");
    EXPECT_EQ(fixed.ds->textForValue(120.0, cs.yAxis()), "0");
}

TEST(ThresholdDataSource, PreparationRebuildsWhiteColumnsAndRestoreKeepsBrushes)
{
    ThresholdFixture f(-70);
    f.ds->chartOnlySubscan(std::vector<std::int64_t> { -20, -90, -60 }, 0, 3);
    const auto live = f.ds->series()->points();
    // Preparation rebuilds every column at 0 with no brush.
    f.ds->prepareForNewScan(100'000'000, 200'000'000, 3);
    EXPECT_EQ(f.column(0).y(), 0.0);
    EXPECT_EQ(f.column(0).brush(), std::nullopt);

    // Stored points saved before the preparation are used by resetChart, which brings back both
    // heights and brushes; the maximum seen, −20 dBm, is kept as well.
    f.ds->setThresholdSeriesPoints(live);
    f.ds->resetChart();
    f.ds->setThresholdSeriesPoints(std::nullopt);
    EXPECT_EQ(f.column(0).y(), 100.0);
    EXPECT_EQ(f.column(0).brush(), ThresholdDataSource::aboveBrush());
    EXPECT_EQ(f.column(1).brush(), ThresholdDataSource::belowBrush());
    EXPECT_EQ(f.ds->maxDataPointValue(), -20);
}
