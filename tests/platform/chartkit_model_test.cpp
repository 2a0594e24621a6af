#include "platform/chartkit/AxisScale.h"
#include "platform/chartkit/BrushScale.h"
#include "platform/chartkit/Chart.h"
#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/ChunkedArray.h"
#include "platform/chartkit/HeatmapSeries.h"
#include "platform/chartkit/LineSeries.h"
#include "platform/chartkit/Point.h"
#include "platform/chartkit/SeriesDataSource.h"
#include "platform/chartkit/ValueAxisDataSource.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <random>

using namespace chartkit;

namespace {

// A data source answering with fixed points and a fixed axis, counting its questions.
struct FixedSource : SeriesDataSource, ValueAxisDataSource {
    std::vector<PointData> points;
    std::optional<double> min, max, step;
    int pointQuestions = 0;

    std::vector<PointData> pointsForSeries(const Series&) override
    {
        ++pointQuestions;
        return points;
    }
    std::optional<double> minimumForAxis(const ValueAxis& a) override
    {
        return a.kind() == AxisKind::Y ? min : std::nullopt;
    }
    std::optional<double> maximumForAxis(const ValueAxis& a) override
    {
        return a.kind() == AxisKind::Y ? max : std::nullopt;
    }
    std::optional<double> stepForAxis(const ValueAxis& a) override
    {
        return a.kind() == AxisKind::Y ? step : std::nullopt;
    }
};

std::vector<PointData> flatLine(int n, double y)
{
    std::vector<PointData> out;
    for (int i = 0; i < n; ++i)
        out.push_back({ PointState(i, y), {}, {} });
    return out;
}

double visibleY(const Chart& chart, std::size_t series, std::size_t point)
{
    return chart.frame()->series.at(series)->points.ys()[point];
}

} // namespace

TEST(ChartkitBrushScale, ValueTakesBrushOfBoundariesStrictlyBelowItClamped)
{
    const BrushScale three({ Brush(Qt::black), Brush(Qt::green), Brush(Qt::red) }, { 0.0, 10.0 });
    struct Case {
        double value;
        int index;
    };
    for (const Case c : { Case { -5, 0 }, { 0, 0 }, { 0.3, 1 }, { 10, 1 }, { 10.5, 2 }, { 20, 2 }, { 1e9, 2 },
             { std::numeric_limits<double>::quiet_NaN(), 0 } })
        EXPECT_EQ(three.brushIndex(c.value), c.index) << c.value;

    // 1,025 brushes over 1,024 boundaries i x 1000 / 1023: 0 is the first brush, any reading a later one.
    std::vector<Brush> brushes(1025, Brush(Qt::blue));
    brushes[0] = Brush(Qt::black);
    std::vector<double> bounds;
    for (int i = 0; i <= 1023; ++i)
        bounds.push_back(i * 1000.0 / 1023);
    const BrushScale wide(brushes, bounds);
    EXPECT_EQ(wide.brushIndex(0.0), 0);
    EXPECT_EQ(wide.brushIndex(0.3), 1);
    EXPECT_EQ(wide.brushIndex(1000.0), 1023);
    EXPECT_EQ(wide.brushIndex(1050.0), 1024);
    EXPECT_EQ(BrushScale().brushIndex(3), -1);
}

TEST(ChartkitBrushScale, EvenlySpacedBoundariesGiveWhatTheSearchGives)
{
    // The colour scale's boundaries i x 1000 / 1023 are computed, not searched, for every
    // value at, just below and just above each boundary, and beyond both ends.
    std::vector<double> bounds;
    for (int i = 0; i <= 1023; ++i)
        bounds.push_back(i * 1000.0 / 1023);
    const BrushScale scale(std::vector<Brush>(1025, Brush(Qt::blue)), bounds);
    auto searched = [&](double v) {
        return static_cast<int>(std::min<std::ptrdiff_t>(
            std::lower_bound(bounds.begin(), bounds.end(), v) - bounds.begin(), 1024));
    };
    std::vector<double> values { -1e300, -0.0, 1e300, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity() };
    for (double b : bounds)
        for (double v : { b, std::nextafter(b, -1e9), std::nextafter(b, 1e9), static_cast<double>(static_cast<float>(b)) })
            values.push_back(v);
    for (double v : values)
        EXPECT_EQ(scale.brushIndex(v), searched(v)) << v;
}

TEST(ChartkitAxis, TicksStandAtMinimumPlusStepsWithinTheVisibleRange)
{
    detail::AxisFrame a;
    a.min = 0;
    a.max = 120;
    a.step = 10;
    a.zoom = std::make_pair(0.0, 95.0);
    auto s = detail::resolveAxis(a, std::nullopt);
    EXPECT_EQ(s.from, 0);
    EXPECT_EQ(s.to, 95);
    EXPECT_EQ(s.ticks(), (std::vector<double> { 0, 10, 20, 30, 40, 50, 60, 70, 80, 90 }));

    // A frequency axis from 2401 to 2495 in sixteen intervals of 5.875.
    detail::AxisFrame f;
    f.min = 2401;
    f.max = 2495;
    f.step = (2495.0 - 2401.0) * 0.0625;
    auto fs = detail::resolveAxis(f, std::nullopt);
    const auto ticks = fs.ticks();
    ASSERT_EQ(ticks.size(), 17u);
    EXPECT_DOUBLE_EQ(ticks[1], 2406.875);
    EXPECT_DOUBLE_EQ(ticks.back(), 2495);
}

TEST(ChartkitAxis, UnusableStepsFallBackToAutomatic)
{
    for (double step : { 0.0, -1.0, std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::quiet_NaN(), 0.001 }) {
        detail::AxisFrame a;
        a.min = 0;
        a.max = 100;
        a.step = step;
        const auto s = detail::resolveAxis(a, std::nullopt);
        const auto ticks = s.ticks();
        EXPECT_GT(s.step, 1.0) << step;
        EXPECT_GE(ticks.size(), 3u) << step;
        EXPECT_LE(ticks.size(), 20u) << step;
    }
}

TEST(ChartkitAxis, MissingAnswersFollowTheDataAndADegenerateRangeIsWidened)
{
    detail::AxisFrame a;
    auto s = detail::resolveAxis(a, std::make_pair(-3.0, 7.0));
    EXPECT_EQ(s.from, -3);
    EXPECT_EQ(s.to, 7);

    detail::AxisFrame single;
    single.min = 1;
    single.max = 1;
    single.step = 1;
    single.hasOffset = true;
    s = detail::resolveAxis(single, std::nullopt);
    EXPECT_LT(s.from, 1);
    EXPECT_GT(s.to, 1);
    EXPECT_EQ(s.ticks(), std::vector<double> { 1 });
}

TEST(ChartkitChart, ChangesBecomeVisibleAtStreamEndOrAtOnceOutsideATransaction)
{
    auto chart = Chart::create();
    auto source = std::make_shared<FixedSource>();
    source->points = flatLine(4, -120);
    auto line = std::make_shared<LineSeries>();
    line->setDataSource(source);
    chart->addSeries(line);
    chart->updateData();
    ASSERT_EQ(visibleY(*chart, 0, 1), -120);

    chart->beginTransaction();
    line->point(1).setY(-50);
    EXPECT_EQ(line->point(1).state().y(), -50); // the writer reads its own change
    EXPECT_EQ(visibleY(*chart, 0, 1), -120);
    chart->beginTransaction(); // nested
    line->point(2).setY(-60);
    chart->endTransaction();
    EXPECT_EQ(visibleY(*chart, 0, 2), -120) << "an inner end publishes nothing";
    chart->streamData();
    EXPECT_EQ(visibleY(*chart, 0, 1), -50);
    line->point(3).setY(-70);
    EXPECT_EQ(visibleY(*chart, 0, 3), -120);
    chart->endTransaction();
    EXPECT_EQ(visibleY(*chart, 0, 3), -70);

    line->point(0).setY(-10);
    EXPECT_EQ(visibleY(*chart, 0, 0), -10);
    chart->endTransaction(); // unmatched: ignored
    EXPECT_FALSE(chart->isInTransaction());
}

TEST(ChartkitChart, APublishCopiesWhatChangedAndEarlierFramesKeepWhatTheyShowed)
{
    // Two lines of 40,000 points (several chunk groups each); one point of one line changes per
    // publish, as sub-scans change a trace.
    auto chart = Chart::create();
    auto source = std::make_shared<FixedSource>();
    source->points = flatLine(40000, -120);
    auto changing = std::make_shared<LineSeries>();
    auto still = std::make_shared<LineSeries>();
    for (const auto& line : { changing, still }) {
        line->setDataSource(source);
        chart->addSeries(line);
    }
    chart->updateData();
    const auto first = chart->frame();

    changing->setYValues(30000, std::vector<double> { -50 });
    const auto second = chart->frame();
    EXPECT_EQ(second->series[1], first->series[1]) << "an unchanged series keeps its copy";
    EXPECT_NE(second->series[0], first->series[0]);
    EXPECT_EQ(first->series[0]->points.ys()[30000], -120) << "an earlier frame keeps what it showed";
    EXPECT_EQ(second->series[0]->points.ys()[30000], -50);
    EXPECT_TRUE(second->series[0]->points.xs().sharesStorageWith(first->series[0]->points.xs()))
        << "values written unchanged are not copied";

    // Writing the values a point already has changes nothing drawn, but a signed zero is not
    // the same value.
    changing->setYValues(0, std::vector<double> { -120, -120 });
    EXPECT_TRUE(chart->frame()->series[0]->points.ys().sharesStorageWith(second->series[0]->points.ys()));
    changing->setYValues(5, std::vector<double> { 0.0 });
    changing->setYValues(5, std::vector<double> { -0.0 });
    EXPECT_TRUE(std::signbit(chart->frame()->series[0]->points.ys()[5]));
    EXPECT_EQ(second->series[0]->points.ys()[5], -120);
    EXPECT_EQ(changing->states()[30000].y(), -50);
}

TEST(ChartkitChart, ACopyOfPointsSharesEveryChunkButTheOnesWrittenAfterwards)
{
    // Points are held in chunks under a tree of shared nodes, as deep as the chunks need: a copy
    // (what a frame takes) must keep every value it had and share every chunk but those written
    // since, at every depth, also for writes at either end and over a chunk's border.
    struct Case {
        std::size_t size;
        std::size_t first; // of the values written
        std::size_t count;
    };
    const Case cases[] = {
        { 1, 0, 1 },
        { 1000, 999, 1 },
        { 40000, 1020, 8 }, // two chunks
        { 300 * 1024 + 5, 300 * 1024 + 4, 1 }, // three levels of nodes, the last chunk of one value
        { 300 * 1024 + 5, 17 * 1024, 1024 }, // one whole chunk
        { 5000 * 1024, 4095 * 1024 - 3, 6 }, // four levels
        { 5000 * 1024, 0, 1 },
    };
    for (const Case& c : cases) {
        detail::ChunkedArray<double> array(c.size, 1024, -120.0);
        array.mutableAt(c.size / 2) = 7; // written before the copy
        const detail::ChunkedArray<double> copy = array;
        EXPECT_TRUE(copy.sharesStorageWith(array)) << c.size;
        std::vector<double> values(c.count);
        for (std::size_t i = 0; i < c.count; ++i)
            values[i] = static_cast<double>(i) + 0.5;
        array.assign(c.first, values);
        EXPECT_FALSE(copy.sharesStorageWith(array)) << c.size;
        for (std::size_t k = 0; k < array.chunkCount(); ++k) {
            const bool written = k >= c.first / 1024 && k <= (c.first + c.count - 1) / 1024;
            EXPECT_EQ(copy.chunk(k).data() == array.chunk(k).data(), !written) << c.size << ", chunk " << k;
        }
        for (std::size_t i = c.first; i < c.first + c.count; ++i) {
            EXPECT_EQ(array[i], static_cast<double>(i - c.first) + 0.5) << c.size << ", " << i;
            EXPECT_EQ(copy[i], i == c.size / 2 ? 7.0 : -120.0) << c.size << ", " << i;
        }
        EXPECT_EQ(copy[c.size / 2], 7.0);
        EXPECT_EQ(copy[c.size - 1], c.size - 1 == c.size / 2 ? 7.0 : -120.0);
        // Writing the values it already has leaves a copy sharing everything.
        const detail::ChunkedArray<double> second = array;
        array.assign(c.first, values);
        EXPECT_TRUE(second.sharesStorageWith(array)) << c.size;
    }
}

TEST(ChartkitChart, ReloadAsksTheDataSourceAgainAndZoomSurvivesIt)
{
    auto chart = Chart::create();
    auto source = std::make_shared<FixedSource>();
    source->points = flatLine(3, -80);
    source->min = -120;
    source->max = 0;
    source->step = 10;
    auto line = std::make_shared<LineSeries>();
    line->setDataSource(source);
    chart->addSeries(line);
    auto& y = chart->cartesianSystem().yAxis();
    y.setDataSource(source);
    chart->updateData();
    EXPECT_EQ(y.minimum(), -120);
    EXPECT_EQ(y.maximum(), 0);

    y.zoomToRegion(-120, -50);
    source->points = flatLine(5, -90);
    source->max = -20;
    chart->updateData();
    EXPECT_EQ(source->pointQuestions, 2);
    EXPECT_EQ(line->pointCount(), 5u);
    EXPECT_EQ(y.maximum(), -20);
    ASSERT_TRUE(y.zoomRegion());
    EXPECT_EQ(*y.zoomRegion(), std::make_pair(-120.0, -50.0));

    // updateSeries re-asks the axes only.
    source->max = -30;
    chart->updateSeries();
    EXPECT_EQ(source->pointQuestions, 2);
    EXPECT_EQ(y.maximum(), -30);
}

TEST(ChartkitChart, DataSourcesAreHeldWeakly)
{
    auto chart = Chart::create();
    auto line = std::make_shared<LineSeries>();
    chart->addSeries(line);
    {
        auto source = std::make_shared<FixedSource>();
        source->points = flatLine(3, 0);
        line->setDataSource(source);
        chart->cartesianSystem().yAxis().setDataSource(source);
        chart->updateData();
        EXPECT_EQ(line->pointCount(), 3u);
    }
    EXPECT_EQ(line->dataSource(), nullptr);
    chart->updateData();
    EXPECT_EQ(line->pointCount(), 0u);
    EXPECT_TRUE(std::isnan(chart->cartesianSystem().yAxis().maximum()));
}

TEST(ChartkitPoint, HandlesCheckTheirIndexAtEveryUse)
{
    auto line = std::make_shared<LineSeries>();
    Point p = line->point(5);
    EXPECT_FALSE(p.isValid());
    p.setY(3); // no effect, no crash
    EXPECT_EQ(p.state(), PointState());
    EXPECT_EQ(line->pointCount(), 0u);

    auto chart = Chart::create();
    auto source = std::make_shared<FixedSource>();
    source->points = flatLine(6, 1);
    line->setDataSource(source);
    chart->addSeries(line);
    chart->updateData();
    EXPECT_EQ(line->states(1, 2).size(), 2u);
    EXPECT_EQ(line->states(3, 10).size(), 3u);
    EXPECT_TRUE(line->states(9, 1).empty());
    EXPECT_TRUE(p.isValid());
    p = line->point(3);
    p.setY(7);
    EXPECT_EQ(line->states(3, 1).at(0).y(), 7);
}

TEST(ChartkitHeatmap, GridIsColumnMajorAndCopiesDoNotSeeLaterWrites)
{
    HeatmapGrid g({ 10, 20, 30 }, { 0, 1 });
    EXPECT_EQ(g.cellIndex(2, 1), 5u);
    g.setValue(g.cellIndex(1, 0), 7);
    const HeatmapGrid copy = g;
    g.setValue(g.cellIndex(1, 0), 9);
    EXPECT_EQ(copy.value(2), 7);
    EXPECT_EQ(g.value(2), 9);
    EXPECT_EQ(g.stateAt(5), PointState(30, 1, 0));
    g.setValue(99, 1); // out of range: ignored
    EXPECT_EQ(g.value(99), 0);

    const auto fromPoints
        = HeatmapGrid::fromStates(std::vector<PointState> { { 2, 5, 1 }, { 1, 5, 2 }, { 2, 6, 3 } });
    EXPECT_EQ(fromPoints.columnXs(), (std::vector<double> { 1, 2 }));
    EXPECT_EQ(fromPoints.rowYs(), (std::vector<double> { 5, 6 }));
    EXPECT_EQ(fromPoints.values(), (std::vector<float> { 2, 0, 1, 3 }));
}

TEST(ChartkitHeatmap, NewFirstRowsTurnTheRingAndEveryAccessSeesTheRowsInOrder)
{
    // 2,500 columns span three tiles; 4 rows wrap after four new rows. The reference shifts a
    // column-major copy as a waterfall did before the grid kept a ring.
    constexpr std::size_t columns = 2500, rows = 4;
    std::vector<double> xs(columns);
    for (std::size_t c = 0; c < columns; ++c)
        xs[c] = static_cast<double>(c);
    HeatmapGrid grid(xs, { 0, 1, 2, 3 });
    std::vector<float> reference(columns * rows, 0.0f);
    auto insert = [&](std::size_t length, float base) {
        std::vector<float> row(length);
        for (std::size_t c = 0; c < length; ++c)
            row[c] = base + static_cast<float>(c % 7);
        grid.insertFirstRow(row);
        for (std::size_t c = 0; c < columns; ++c) {
            float* column = reference.data() + c * rows;
            std::copy_backward(column, column + rows - 1, column + rows);
            column[0] = c < length ? row[c] : 0.0f;
        }
    };
    std::optional<HeatmapGrid> before;
    for (int k = 0; k < 7; ++k) {
        insert(k == 2 ? 1500 : k == 5 ? 3000 : columns, 10.0f * static_cast<float>(k + 1)); // short, long
        if (k == 3)
            before = grid;
    }
    const std::vector<float> atCopy = before->values();
    EXPECT_EQ(grid.values(), reference);
    for (std::size_t cell : { std::size_t { 0 }, std::size_t { 3 }, rows * 1499 + 1, rows * 2499 + 3 }) {
        EXPECT_EQ(grid.value(cell), reference[cell]) << cell;
        EXPECT_EQ(grid.stateAt(cell).y(), static_cast<double>(cell % rows));
    }
    EXPECT_EQ(grid.column(2000), std::vector<float>(reference.begin() + 8000, reference.begin() + 8004));

    // Writes after the wrap reach the row they name, and the copy taken earlier keeps its picture.
    grid.setValue(grid.cellIndex(5, 3), -1);
    reference[grid.cellIndex(5, 3)] = -1;
    // Hits in any order, back to an earlier tile of the same row and twice on one cell.
    const std::size_t hits[] = { grid.cellIndex(6, 0), grid.cellIndex(2400, 0), grid.cellIndex(2400, 2),
        grid.cellIndex(7, 0), 99999, grid.cellIndex(6, 0) };
    grid.addToValues(hits, 50);
    for (std::size_t hit : hits)
        if (hit < reference.size())
            reference[hit] += 50;
    grid.setValues(grid.cellIndex(1000, 1), std::vector<float>(6, 4.0f));
    std::fill_n(reference.begin() + static_cast<std::ptrdiff_t>(grid.cellIndex(1000, 1)), 6, 4.0f);
    // A row per column reaches the rows it names after the wrap too.
    std::vector<std::uint16_t> rowOfColumn(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        rowOfColumn[c] = static_cast<std::uint16_t>(c % rows);
        reference[grid.cellIndex(c, c % rows)] += 2;
    }
    grid.addToColumns(rowOfColumn, 2);
    EXPECT_EQ(grid.values(), reference);
    EXPECT_EQ(before->values(), atCopy);
}

TEST(ChartkitHeatmap, HitsSweepAfterSweepSumAsOnAPlainArrayWhileTilesFillAndCopiesKeepTheirCells)
{
    // A density-like grid: 2,500 columns (three tiles, the last short) by 6 rows, one hit per
    // column a sweep. Rows 0 and 1 take most hits, so their tiles fill early; rows 4 and 5 are
    // seldom hit and stay sparse; the rest fill sweep by sweep. A plain column-major array is the
    // reference; copies taken along the way must keep their cells.
    constexpr std::size_t columns = 2500, rows = 6;
    std::vector<double> xs(columns);
    for (std::size_t c = 0; c < columns; ++c)
        xs[c] = static_cast<double>(c);
    HeatmapGrid grid(xs, { 0, 1, 2, 3, 4, 5 });
    std::vector<float> reference(columns * rows, 0.0f);
    std::mt19937 rng(11);
    std::discrete_distribution<std::size_t> rowOf({ 40, 30, 14, 14, 1, 0.05 });
    std::vector<std::pair<HeatmapGrid, std::vector<float>>> copies;
    for (int sweep = 0; sweep < 40; ++sweep) {
        std::vector<std::size_t> hits;
        // Plain sweeps go in as a row per column, with a row and columns beyond the grid.
        std::vector<std::uint16_t> rowOfColumn;
        for (std::size_t c = 0; c < columns; ++c) {
            rowOfColumn.push_back(static_cast<std::uint16_t>(c % 997 == 5 ? rows : rowOf(rng)));
            if (rowOfColumn.back() < rows)
                hits.push_back(grid.cellIndex(c, rowOfColumn.back()));
        }
        rowOfColumn.insert(rowOfColumn.end(), { 0, 1, 2 });
        // Some sweeps come in no order and hit cells twice, or past the grid; some hit each cell
        // twice in a row.
        if (sweep % 7 == 3) {
            std::shuffle(hits.begin(), hits.end(), rng);
            hits.insert(hits.end(), hits.begin(), hits.begin() + 300);
            hits.push_back(columns * rows + 5);
        } else if (sweep % 7 == 5) {
            const std::vector<std::size_t> once = hits;
            hits.clear();
            for (std::size_t hit : once)
                hits.insert(hits.end(), 2, hit);
        }
        const float delta = sweep % 5 == 4 ? 0.1f : 50.0f;
        if (sweep % 2 == 0 && sweep % 7 != 3 && sweep % 7 != 5)
            grid.addToColumns(rowOfColumn, delta);
        else
            grid.addToValues(hits, delta);
        for (std::size_t hit : hits)
            if (hit < reference.size())
                reference[hit] += delta;
        if (sweep % 9 == 0)
            copies.emplace_back(grid, reference);
        // A single write into a tile that only took hits keeps the others of it.
        if (sweep == 20) {
            grid.setValue(grid.cellIndex(2400, 5), -3);
            reference[grid.cellIndex(2400, 5)] = -3;
        }
    }
    ASSERT_EQ(grid.values(), reference);
    for (std::size_t cell = 0; cell < reference.size(); cell += 7)
        ASSERT_EQ(grid.value(cell), reference[cell]) << cell;
    EXPECT_EQ(grid.column(2499), std::vector<float>(reference.end() - rows, reference.end()));
    for (const auto& [copy, cells] : copies)
        EXPECT_EQ(copy.values(), cells);

    // Rows 4 and 5 are still sparse, rows 0 and 1 whole: both kinds were read above.
    EXPECT_EQ(grid.tile(5, 0).values, nullptr);
    EXPECT_NE(grid.tile(0, 0).values, nullptr);
}

TEST(ChartkitCapture, RendersAtTheRequestedSizeAndRefusesImpossibleOnes)
{
    auto chart = Chart::create();
    auto line = std::make_shared<LineSeries>();
    chart->addSeries(line);
    const QImage image = chart->capture(QSize(640, 360));
    EXPECT_EQ(image.size(), QSize(640, 360));
    EXPECT_TRUE(chart->capture(QSize(0, 100)).isNull());
    EXPECT_TRUE(chart->capture(QSize(40000, 10)).isNull());
}
