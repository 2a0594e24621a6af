/*
 * Checks the heatmap colour scale and the two heatmap charts built on it: the waterfall, which
 * pushes each sweep into row 0 and drops the oldest row, and the density chart, which adds 50 to
 * one amplitude cell per column for every sweep and never decays. Both sources turn dBm into
 * colour values through HeatmapColorScale::amplitudeToColor, so the expected cells are built with
 * the same mapping. Restoring a copy takes three calls in order: setWaterfallSeriesPoints or
 * setDensitySeriesPoints with a grid, resetChart, then the same setter with std::nullopt.
 */
#include "SpectrumTestSupport.h"
#include "platform/dispatch/SerialQueue.h"
#include "spectrum/DensityDataSource.h"
#include "spectrum/HeatmapColorScale.h"
#include "spectrum/WaterfallDataSource.h"

#include <gtest/gtest.h>
#include <algorithm>

using namespace spectrumtest;

namespace {

// Reads row r of the waterfall grid, one value per column, by way of cellIndex(x, r).
std::vector<float> row(const WaterfallDataSource& source, std::size_t r)
{
    const auto grid = source.series()->grid();
    std::vector<float> out;
    for (std::size_t x = 0; x < grid.columnCount(); ++x)
        out.push_back(grid.value(grid.cellIndex(x, r)));
    return out;
}

// Narrows the colour value to float, as the grid stores it, so that EXPECT_EQ against grid cells
// compares values rounded the same way.
float color(std::int64_t dbm)
{
    return static_cast<float>(HeatmapColorScale::amplitudeToColor(dbm));
}

} // namespace

// Every reading, however weak, must map above 0, because the brush scale keeps colour value 0 for
// black, which marks an empty cell.
TEST(HeatmapColorScale, MapsAmplitudesAndNeverGivesARealReadingBlack)
{
    struct Case {
        std::int64_t dbm;
        double value;
    };
    // The mapping is clamped at both ends and linear between them: -100 dBm and below give 0.3,
    // -50 dBm and above give 1000, and -75 dBm gives the midpoint, (0.3 + 1000) / 2 = 500.15.
    const Case cases[] = { { -127, 0.3 }, { -101, 0.3 }, { -100, 0.3 }, { -75, 500.15 }, { -50, 1000.0 },
        { -49, 1000.0 }, { 0, 1000.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR(HeatmapColorScale::amplitudeToColor(c.dbm), c.value, 1e-9) << c.dbm;

    // There is one brush more than boundary values, so the 1024 boundaries split the range into
    // 1025 brushes, with brush 0 below the first boundary.
    const auto scale = HeatmapColorScale::brushScale();
    ASSERT_EQ(scale.brushes().size(), 1025u);
    ASSERT_EQ(scale.values().size(), 1024u);
    EXPECT_EQ(scale.values().back(), 1000.0);
    EXPECT_EQ(scale.brushFor(0.0).color(), QColor(Qt::black));
    // Even the floor of -120 dBm maps to a brush past index 0, which is pure blue, not black.
    EXPECT_GT(scale.brushIndex(HeatmapColorScale::amplitudeToColor(-120)), 0);
    EXPECT_EQ(scale.brushFor(HeatmapColorScale::amplitudeToColor(-120)).color(), QColor::fromRgbF(0, 0, 1));
    // 1000 lies on the last boundary and takes the last-but-one brush: the red end all the same.
    EXPECT_GE(scale.brushIndex(1000.0), 1023);
    EXPECT_EQ(scale.brushes().back().color(), QColor::fromRgbF(1, 0, 0));
    // The runs meet on shared colours: cyan, green and yellow each appear twice.
    EXPECT_EQ(scale.brushes()[256].color(), scale.brushes()[257].color());
    EXPECT_EQ(scale.brushes()[512].color(), QColor::fromRgbF(0, 1, 0));
    EXPECT_EQ(scale.brushes()[768].color(), QColor::fromRgbF(1, 1, 0));
}

TEST(WaterfallDataSource, NewestSweepInRowZeroAndTheOldestDropsOff)
{
    // The arguments are 51 rows of sweeps, 100 to 200 MHz and 3 columns, which gives 51 × 3 = 153
    // cells.
    auto ds = WaterfallDataSource::create(chartkit::Chart::create(), 51, 100'000'000, 200'000'000, 3);
    EXPECT_EQ(ds->series()->pointCount(), 153u);
    EXPECT_EQ(ds->series()->grid().values(), std::vector<float>(153, 0.0f)) << "a new waterfall is black";
    // Fifty-two sweeps are one more than the 51 rows, so the first sweep (-100 dBm) must have
    // dropped off and row 50 must hold the second one (-99 dBm).
    for (int sweep = 0; sweep < 52; ++sweep)
        ds->chartLastSubscan(flat(3, -100 + sweep)); // −100 … −49
    EXPECT_EQ(row(*ds, 0), std::vector<float>(3, color(-49)));
    EXPECT_EQ(row(*ds, 1), std::vector<float>(3, color(-50)));
    EXPECT_EQ(row(*ds, 50), std::vector<float>(3, color(-99))) << "the 52nd sweep pushed the first out";
    EXPECT_EQ(ds->colorValue(50, 2), color(-99));
    // A report copy made after the rows wrapped shows them in the same order.
    auto copy = WaterfallDataSource::create(chartkit::Chart::create(), 51, 100'000'000, 200'000'000, 3);
    // This is the restore sequence the report copy goes through: the given grid is shown on reset,
    // and the staged grid is then cleared.
    copy->setWaterfallSeriesPoints(ds->series()->grid());
    copy->resetChart();
    copy->setWaterfallSeriesPoints(std::nullopt);
    for (std::size_t r : { std::size_t { 0 }, std::size_t { 1 }, std::size_t { 50 } })
        EXPECT_EQ(row(*copy, r), row(*ds, r)) << r;

    // A new scan with a different column count rebuilds the grid as 51 × 4 black cells.
    ds->prepareForNewScan(100'000'000, 200'000'000, 4);
    EXPECT_EQ(ds->series()->grid().values(), std::vector<float>(51 * 4, 0.0f));
}

TEST(WaterfallDataSource, ShortSweepLeavesBlackCellsAndLongSweepIsCut)
{
    auto ds = WaterfallDataSource::create(chartkit::Chart::create(), 51, 100'000'000, 200'000'000, 4);
    // A sweep shorter than the row fills only its own columns; the other cells keep colour value
    // 0, which is black.
    ds->chartOnlySubscan(std::vector<std::int64_t> { -80, -70 });
    EXPECT_EQ(row(*ds, 0), (std::vector<float> { color(-80), color(-70), 0.0f, 0.0f }));
    // Of the six values, only the first four fit the four columns; the previous row moves down to
    // row 1 intact.
    ds->chartOnlySubscan(std::vector<std::int64_t> { -60, -60, -60, -60, -10, -10 });
    EXPECT_EQ(row(*ds, 0), std::vector<float>(4, color(-60)));
    EXPECT_EQ(row(*ds, 1), (std::vector<float> { color(-80), color(-70), 0.0f, 0.0f }));
}

TEST(WaterfallDataSource, AxesOfSpectrumAndLoggingWaterfalls)
{
    // The X axis takes the exact range: 400.5 to 500 MHz in sixteen steps of 6.21875.
    auto spectrum = WaterfallDataSource::create(chartkit::Chart::create(), 51, 400'500'000, 500'000'000, 10);
    const auto& cs = spectrum->chart()->cartesianSystem();
    EXPECT_EQ(cs.xAxis().minimum(), 400.5);
    EXPECT_EQ(cs.xAxis().maximum(), 500.0);
    // 99.5 MHz in sixteen steps gives 6.21875 MHz per step, and the first tick after the start,
    // 406.71875, is labelled with one decimal.
    EXPECT_EQ(spectrum->stepForAxis(cs.xAxis()), 6.21875);
    EXPECT_EQ(cs.yAxis().minimum(), 0.0);
    EXPECT_EQ(cs.yAxis().maximum(), 50.0);
    EXPECT_EQ(spectrum->stepForAxis(cs.yAxis()), 10.0);
    EXPECT_EQ(cs.yAxis().caption(), "Sweeps");
    EXPECT_EQ(spectrum->textForValue(406.1875, cs.xAxis()), "406.2");
    // A sweep label is cut to a whole number, not rounded: 49.9 reads "49".
    EXPECT_EQ(spectrum->textForValue(49.9, cs.yAxis()), "49");
    EXPECT_EQ(spectrum->chart()->userInteractionMode(), chartkit::UserInteractionMode::None);

    // A waterfall with 101 rows has a Y axis that runs from 0 to 100, one unit per row.
    auto logging = WaterfallDataSource::create(chartkit::Chart::create(), 101, 400'000'000, 500'000'000, 100);
    EXPECT_EQ(logging->chart()->cartesianSystem().yAxis().maximum(), 100.0);
    EXPECT_EQ(logging->series()->rowCount(), 101u);
    EXPECT_EQ(logging->series()->columnCount(), 100u);
}

TEST(WaterfallDataSource, RestoreShowsTheGivenCellsAndTheNextSweepWritesTheMatrixOverThem)
{
    auto live = WaterfallDataSource::create(chartkit::Chart::create(), 51, 100'000'000, 200'000'000, 3);
    live->chartOnlySubscan(flat(3, -70));
    auto copy = WaterfallDataSource::create(chartkit::Chart::create(), 51, 100'000'000, 200'000'000, 3);
    // The copy shows the live grid's cells, but its own sweep matrix stays empty, so the next
    // sweep redraws every row from that matrix.
    copy->setWaterfallSeriesPoints(live->series()->grid());
    copy->resetChart();
    copy->setWaterfallSeriesPoints(std::nullopt);
    EXPECT_EQ(copy->series()->grid().values(), live->series()->grid().values());
    EXPECT_EQ(copy->series()->grid().columnXs(), live->series()->grid().columnXs());

    copy->chartOnlySubscan(flat(3, -90));
    EXPECT_EQ(row(*copy, 0), std::vector<float>(3, color(-90)));
    EXPECT_EQ(row(*copy, 1), std::vector<float>(3, 0.0f)) << "the copy's own matrix was empty";
}

TEST(DensityDataSource, CountsFiftyPerHitInTheClampedCellOfItsColumn)
{
    // The arguments are 100 to 200 MHz, 3 columns and -20, with false as the last flag; the grid
    // has one row for each whole dBm from -120 to 0.
    auto ds = DensityDataSource::create(chartkit::Chart::create(), 100'000'000, 200'000'000, 3, -20, false);
    auto cell = [&](std::int64_t x, std::int64_t dbm) {
        return ds->series()->cellValue(
            static_cast<std::size_t>(DensityDataSource::indexForXYCoordinate(x, dbm)));
    };
    // That gives 121 rows × 3 columns = 363 cells.
    EXPECT_EQ(ds->series()->pointCount(), 3u * 121u);
    ds->chartOnlySubscan(flat(3, -120));
    EXPECT_EQ(cell(0, -120), 50.0);
    EXPECT_EQ(cell(2, -120), 50.0);
    // With the one sweep before the loop, each floor cell has 26 hits, and 26 × 50 = 1300.
    for (int i = 0; i < 25; ++i)
        ds->chartLastSubscan(flat(3, -120));
    EXPECT_EQ(cell(1, -120), 1300.0) << "counts never decay";
    // Twenty hits already reach 1000, the top of the scale, so any higher count stays on the last
    // brush.
    EXPECT_EQ(ds->series()->scale().brushIndex(cell(1, -120)), 1024) << "past 20 hits: the last brush";

    // Amplitudes are clamped into -120..0 before they are counted: -127 counts at -120 in column
    // 0, and 3 counts at 0 in column 1.
    ds->chartOnlySubscan(std::vector<std::int64_t> { -127, 3, -60, -10 }); // the 4th lies beyond the columns
    EXPECT_EQ(cell(0, -120), 1350.0);
    EXPECT_EQ(cell(1, 0), 50.0);
    EXPECT_EQ(cell(2, -60), 50.0);
    // The strongest amplitude is kept as it was given, unclamped, which is why it reads 3 and not
    // 0.
    EXPECT_EQ(ds->maxDataPointValue(), 3);

    // A new scan clears the counts and brings the strongest amplitude back to the -120 floor.
    ds->prepareForNewScan(100'000'000, 200'000'000, 3);
    EXPECT_EQ(ds->series()->grid().values(), std::vector<float>(363, 0.0f));
    EXPECT_EQ(ds->maxDataPointValue(), -120);
}

TEST(DensityDataSource, EverySweepCountsOnceAndCopiesTakenOnTheWayKeepTheirCounts)
{
    // A sweep's hits go to the cells of two sweeps ago, with the last sweep's, so that the tiles
    // a frame still shows are not copied. Every sweep must still count once; copies taken on the
    // way (as frames and reports take them) keep their counts while both sides go on; a restored
    // copy counts on from its own cells, and a new scan from nothing.
    constexpr std::int64_t kColumns = 5;
    // The sweeps come from a fixed seed with a linear congruential step, so every run feeds the
    // same amplitudes.
    std::uint32_t seed = 3;
    auto sweep = [&] {
        std::vector<std::int64_t> a(kColumns);
        for (auto& v : a) {
            seed = seed * 1664525u + 1013904223u;
            // (seed >> 8) % 131 lies in 0..130, which gives -125..5 dBm, so some values fall
            // outside the clamped range at both ends.
            v = -125 + static_cast<std::int64_t>((seed >> 8) % 131); // a few beyond either end
        }
        return a;
    };
    // This mirrors the data source's counting on a plain vector: the amplitude is clamped into
    // -120..0 and 50 is added to the cell of its column.
    auto count = [](std::vector<float>& cells, const std::vector<std::int64_t>& a) {
        for (std::int64_t x = 0; x < kColumns; ++x)
            cells[static_cast<std::size_t>(DensityDataSource::indexForXYCoordinate(
                x, std::clamp<std::int64_t>(a[static_cast<std::size_t>(x)], -120, 0)))]
                += 50.0f;
    };
    auto create = [] {
        return DensityDataSource::create(chartkit::Chart::create(), 100'000'000, 200'000'000, kColumns, -20, false);
    };
    auto live = create();
    std::vector<float> expected(kColumns * 121, 0.0f);
    std::vector<std::pair<chartkit::HeatmapGrid, std::vector<float>>> held;
    for (int i = 0; i < 12; ++i) {
        const auto a = sweep();
        live->chartOnlySubscan(a);
        count(expected, a);
        ASSERT_EQ(live->series()->grid().values(), expected) << "sweep " << i;
        // The test keeps copies after sweeps 0, 2, 3, 5, 6, 8, 9 and 11, each with the counts it
        // held at that moment; at the end they must still show those counts.
        if (i % 3 != 1)
            held.emplace_back(live->series()->grid(), expected);
    }

    auto restored = create();
    // Counting one sweep before the restore checks that the restored grid replaces the copy's own
    // counts rather than adding to them.
    restored->chartOnlySubscan(sweep()); // counts of its own, which the restored copy replaces
    restored->setDensitySeriesPoints(live->series()->grid());
    restored->resetChart();
    restored->setDensitySeriesPoints(std::nullopt);
    std::vector<float> restoredExpected = expected;
    // The live and restored sources now take different sweeps, so a count that leaked from one to
    // the other would make one of them fail.
    for (int i = 0; i < 5; ++i) {
        const auto a = sweep(), b = sweep();
        live->chartOnlySubscan(a);
        count(expected, a);
        restored->chartOnlySubscan(b);
        count(restoredExpected, b);
    }
    EXPECT_EQ(live->series()->grid().values(), expected);
    EXPECT_EQ(restored->series()->grid().values(), restoredExpected);
    for (std::size_t h = 0; h < held.size(); ++h)
        EXPECT_EQ(held[h].first.values(), held[h].second) << "copy " << h;

    // Only the live source starts a new scan, and from then on its counts must begin at zero.
    live->prepareForNewScan(100'000'000, 200'000'000, kColumns);
    std::fill(expected.begin(), expected.end(), 0.0f);
    for (int i = 0; i < 3; ++i) {
        const auto a = sweep();
        live->chartOnlySubscan(a);
        count(expected, a);
        EXPECT_EQ(live->series()->grid().values(), expected) << "after a new scan, sweep " << i;
    }
}

TEST(DensityDataSource, VerticalScaleFollowsTheStrongestAmplitudeOrTheChosenTop)
{
    auto region = [](DensityDataSource& ds) { return *ds.chart()->cartesianSystem().yAxis().zoomRegion(); };
    // The last flag is true here, and the top of the zoom region follows the strongest amplitude
    // seen plus 10 dB, capped at 0.
    auto ds = DensityDataSource::create(chartkit::Chart::create(), 100'000'000, 200'000'000, 3, -20, true);
    // Before any sweep, the strongest amplitude is the -120 floor, so the top is -120 + 10 = -110.
    EXPECT_EQ(region(*ds), std::make_pair(-120.0, -110.0));
    ds->chartOnlySubscan(std::vector<std::int64_t> { -90, -60, -100 });
    // The strongest amplitude is -60, so the top is -50; the next sweep's -5 would give +5, which
    // is capped at 0.
    EXPECT_EQ(region(*ds), std::make_pair(-120.0, -50.0));
    ds->chartOnlySubscan(std::vector<std::int64_t> { -5, -60, -100 });
    EXPECT_EQ(region(*ds), std::make_pair(-120.0, 0.0));
    // With false, a chosen top replaces following the sweeps, and the later call, -45, wins.
    ds->updateYAxisScale(-40, false);
    ds->updateYAxisScale(-45, false);
    // The calls are run on the control queue, so the region can only be read once that queue is
    // drained.
    ds->controlQueue()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(region(*ds), std::make_pair(-120.0, -45.0));

    // After a new scan, the top follows the next sweep alone.
    ds->updateYAxisScale(-45, true);
    // The queue is drained before the new scan so that the updateYAxisScale call with true takes
    // effect before the sweep.
    ds->controlQueue()->waitUntilAllOperationsAreFinished();
    ds->prepareForNewScan(100'000'000, 200'000'000, 3);
    ds->chartOnlySubscan(flat(3, -80));
    EXPECT_EQ(region(*ds), std::make_pair(-120.0, -70.0));
    const auto& cs = ds->chart()->cartesianSystem();
    EXPECT_EQ(cs.yAxis().minimum(), -120.0);
    EXPECT_EQ(cs.yAxis().maximum(), 0.0);
    // The X step is 100 MHz / 16 = 6.25 MHz.
    EXPECT_EQ(ds->stepForAxis(cs.xAxis()), 6.25);
}
