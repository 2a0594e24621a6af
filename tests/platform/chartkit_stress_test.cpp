/*
 * Stress test in which two worker threads change a line chart and a heatmap chart inside
 * transactions while the GUI thread repaints and captures both views. FeedingSource answers
 * reloads for the series and the Y axis under its own recursive mutex. The line feeder takes that
 * mutex before each transaction, so its reloads hold the source's lock before the kit's. Once both
 * feeders have counted up the shared atomic, the test checks that frames were painted and that the
 * last published frames match the line series' states and the heatmap's grid.
 */
#include "platform/chartkit/Chart.h"
#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/ChartView.h"
#include "platform/chartkit/HeatmapSeries.h"
#include "platform/chartkit/LineSeries.h"
#include "platform/chartkit/SeriesDataSource.h"
#include "platform/chartkit/ValueAxisDataSource.h"

#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace chartkit;

namespace {

// A data source in the application's manner: its own recursive lock around every change, then
// the chart's transaction; reloads answered under the same lock.
struct FeedingSource : SeriesDataSource, ValueAxisDataSource {
    // Recursive so that a thread already holding it, as the line feeder does around updateData,
    // can lock it again if a reload calls back into this source on that thread.
    std::recursive_mutex mutex;
    // Number of points and heatmap columns; the line feeder's write offsets are taken modulo it,
    // so its 200-value blocks start at 0, 200, … 1800 and then wrap back to 0 at round 10.
    int count = 2000;
    // The heat feeder sizes its cell buffer as count * 51, matching this row count.
    int rows = 51;
    // Y value of every reloaded point; the line feeder sets it to -110 just before its periodic
    // reloads.
    double level = -120;

    std::vector<PointData> pointsForSeries(const Series&) override
    {
        std::lock_guard lock(mutex);
        std::vector<PointData> out;
        for (int i = 0; i < count; ++i)
            out.push_back({ PointState(i, level), {}, {} });
        return out;
    }
    std::optional<HeatmapGrid> heatmapForSeries(const HeatmapSeries&) override
    {
        std::lock_guard lock(mutex);
        std::vector<double> xs(static_cast<std::size_t>(count)), ys(static_cast<std::size_t>(rows));
        for (int i = 0; i < count; ++i)
            xs[static_cast<std::size_t>(i)] = i;
        for (int r = 0; r < rows; ++r)
            ys[static_cast<std::size_t>(r)] = r;
        // A grid of count columns at x 0 … count-1 and rows rows at y 0 … rows-1, here 2000 by 51.
        return HeatmapGrid(xs, ys);
    }
    std::optional<double> maximumForAxis(const ValueAxis& a) override
    {
        std::lock_guard lock(mutex);
        // Only the Y axis is given a maximum, 0; any other axis gets none from this source.
        return a.kind() == AxisKind::Y ? std::optional<double>(0) : std::nullopt;
    }
    std::optional<QString> textForValue(double v, const ValueAxis&) override
    {
        // Takes no lock because it reads no shared state; the value is truncated to a whole number
        // before it becomes text.
        return QString::number(static_cast<long>(v));
    }
};

} // namespace

// Two threads feed two charts (one also reloads the line chart under its data source's lock)
// while the GUI thread paints both views and captures them. Run under the sanitizers this finds
// data races on the kit's state, lock-order inversions (as deadlocks) and use-after-free.
TEST(ChartkitStress, TwoFeedingThreadsWhileTheGuiThreadPaints)
{
    // Both views are shown so that the repaints in the loop below actually paint.
    ChartView lineView, heatView;
    lineView.resize(320, 200);
    heatView.resize(320, 200);
    lineView.show();
    heatView.show();
    auto source = std::make_shared<FeedingSource>();
    auto line = std::make_shared<LineSeries>();
    auto heat = std::make_shared<HeatmapSeries>();
    line->setDataSource(source);
    heat->setDataSource(source);
    // The heat feeder writes 0, 10 and 20 in turn (round % 3 * 10), against this scale's 0 to 10
    // range.
    heat->setScale(BrushScale({ Brush(Qt::black), Brush(Qt::green), Brush(Qt::red) }, { 0, 10 }));
    lineView.chart()->addSeries(line);
    heatView.chart()->addSeries(heat);
    for (auto* v : { &lineView, &heatView }) {
        v->chart()->cartesianSystem().yAxis().setDataSource(source);
        // An initial load before any feeder starts, so both charts begin with the source's data.
        v->chart()->updateData();
    }

    constexpr int kRounds = 300;
    std::atomic<int> finished { 0 };
    std::thread lineFeeder([&] {
        auto chart = lineView.chart();
        std::vector<double> ys(200);
        for (int round = 0; round < kRounds; ++round) {
            // Same order as the reload below: the source's lock first, then the chart's
            // transaction.
            std::lock_guard lock(source->mutex);
            chart->beginTransaction();
            std::fill(ys.begin(), ys.end(), -100.0 + round % 50);
            // Example: round 13 writes 200 values starting at index 2600 % 2000 = 600, that is
            // indices 600 to 799.
            line->setYValues(static_cast<std::size_t>(round * 200 % source->count), ys);
            // round runs 0 to 299, always below the 2000 points, so the index stays in range.
            line->point(static_cast<std::size_t>(round)).setBrush(Brush(Qt::red));
            // The top of the zoom walks from -20 down to -29 and back every ten rounds.
            chart->cartesianSystem().yAxis().zoomToRegion(-120, -20 - round % 10);
            chart->streamData();
            chart->endTransaction();
            // Rounds 0, 50, 100, 150, 200 and 250: six reloads in all.
            if (round % 50 == 0) {
                source->level = -110;
                chart->updateData(); // data source's lock, then the kit's
            }
        }
        ++finished;
    });
    std::thread heatFeeder([&] {
        auto chart = heatView.chart();
        // 2000 columns by 51 rows, 102000 cells.
        std::vector<float> cells(static_cast<std::size_t>(source->count) * 51);
        for (int round = 0; round < kRounds; ++round) {
            chart->beginTransaction();
            std::fill(cells.begin(), cells.end(), static_cast<float>(round % 3 * 10));
            heat->setCellValues(0, cells);
            // The third index follows the round, 0 to 299, so it moves through the cells.
            const std::size_t hits[] = { 1, 100, static_cast<std::size_t>(round) };
            heat->addToCellValues(hits, 50);
            chart->streamData();
            chart->endTransaction();
        }
        ++finished;
    });

    int captures = 0;
    // Keeps painting until both feeders are done; processEvents lets the views' queued repaint
    // requests run between direct repaints.
    while (finished.load() < 2) {
        QCoreApplication::processEvents();
        lineView.repaint();
        heatView.repaint();
        // A capture is counted only when it returns an image.
        if (!lineView.captureScreenshot().isNull())
            ++captures;
    }
    lineFeeder.join();
    heatFeeder.join();
    // Gives repaints queued by the last publishes time to run before the frames are compared.
    QTest::qWait(60);

    EXPECT_GT(lineView.paintedFrames(), 0);
    EXPECT_GT(captures, 0);
    // The last visible frame holds the last changes.
    const auto states = line->states();
    const auto frame = lineView.chart()->frame();
    ASSERT_EQ(frame->series.size(), 1u);
    EXPECT_EQ(frame->series[0]->points.size(), states.size());
    // The last frame must hold exactly the series' current states, not just the same number of
    // them.
    EXPECT_EQ(frame->series[0]->points.toVector(), states);
    EXPECT_EQ(heatView.chart()->frame()->series[0]->grid.values(), heat->grid().values());
}
