/*
 * Checks the waterfall source, which turns each scan's readings into one coloured row of a
 * heatmap: red at or above the threshold, green below, and black where an item has no reading. The
 * newest scan goes into row 0 and older rows shift up, six rows in all. A threshold change colours
 * only later rows, and a new scan clears the grid. A grid can also be copied into a second source
 * that keeps it. The Waterfall fixture builds a source on a bare chart and reads rows back from
 * the chart's grid.
 */
#include "MonitoringTestSupport.h"
#include "monitoring/MonitoredWaterfallDataSource.h"
#include "platform/chartkit/ValueAxis.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace monitoringtest;
using ItemType = MonitoredWaterfallDataSource::ItemType;

namespace {

// Value of a cell with no reading; every cell starts with it.
constexpr float Black = MonitoredWaterfallDataSource::kNotMeasured;

struct Waterfall {
    explicit Waterfall(
        std::int64_t items = 5, std::int64_t threshold = -60, ItemType type = ItemType::MonitoredFrequency)
        : source(MonitoredWaterfallDataSource::create(chart, items, 1, items + 1, threshold, type))
    {
    }
    // Row `row` of the picture as the chart holds it, one value per item column.
    std::vector<float> chartRow(std::int64_t row) const
    {
        // The grid has two columns per item, so column 2c lies at item c + 1's x; the half-step
        // columns between them are not read.
        const auto grid = source->series()->grid();
        std::vector<float> out;
        for (std::size_t c = 0; c < static_cast<std::size_t>(source->monItemCount()); ++c)
            out.push_back(grid.value(grid.cellIndex(2 * c, static_cast<std::size_t>(row))));
        return out;
    }

    std::shared_ptr<chartkit::Chart> chart = chartkit::Chart::create();
    std::shared_ptr<MonitoredWaterfallDataSource> source;
};

TEST(MonitoredWaterfall, GridHasTwoColumnsPerItemPlusOneAndARowPerSweep)
{
    Waterfall w(5);
    const auto grid = w.source->series()->grid();
    // For 5 items the xs run from 1 to 6.5 in halves, 12 columns, and the 6 rows give 12 × 6 = 72
    // cells.
    EXPECT_EQ(grid.columnXs(),
        (std::vector<double> { 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5 }));
    EXPECT_EQ(grid.rowYs(), (std::vector<double> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ(grid.cellCount(), 72u);
    for (float v : grid.values())
        EXPECT_EQ(v, Black);

    const auto& xAxis = w.chart->cartesianSystem().xAxis();
    const auto& yAxis = w.chart->cartesianSystem().yAxis();
    EXPECT_EQ(w.source->minimumForAxis(xAxis), 1.0);
    EXPECT_EQ(w.source->maximumForAxis(xAxis), 5.0);
    EXPECT_EQ(w.source->stepForAxis(xAxis), 1.0);
    EXPECT_EQ(w.source->minimumForAxis(yAxis), 0.0);
    EXPECT_EQ(w.source->maximumForAxis(yAxis), 5.0);
    EXPECT_EQ(w.source->stepForAxis(yAxis), 10.0);
    EXPECT_EQ(w.source->nameForAxis(xAxis), QStringLiteral("Frequency ID"));
    EXPECT_EQ(w.source->nameForAxis(yAxis), QStringLiteral("Sweeps"));
    // Labels truncate: 3.9 reads item 3 and -0.5 reads sweep 0.
    EXPECT_EQ(w.source->textForValue(3.9, xAxis), QStringLiteral("3"));
    EXPECT_EQ(w.source->textForValue(-0.5, yAxis), QStringLiteral("0"));
    EXPECT_EQ(
        Waterfall(5, -60, ItemType::MonitoredBand).source->nameForAxis(xAxis), QStringLiteral("Band ID"));
}

TEST(MonitoredWaterfall, CellsAreRedAtOrAboveTheThresholdAndPlacedByItemNumber)
{
    Waterfall w(5, -60);
    // Keys 0 and 9 have no column; 1 and 5 are absent; 2 at, 3 below, 4 above the threshold.
    w.source->updateMonitoredWaterfall({ { 0, -10 }, { 2, -60 }, { 3, -61 }, { 4, -59 }, { 9, -10 } });
    EXPECT_EQ(w.chartRow(0), (std::vector<float> { Black, Red, Green, Red, Black }));
    for (std::int64_t row = 1; row < 6; ++row)
        EXPECT_EQ(w.chartRow(row), std::vector<float>(5, Black)) << row;

    // With the threshold at -120 even "no reading" is at the threshold.
    Waterfall floor(2, -120);
    floor.source->updateMonitoredWaterfall({ { 1, -120 }, { 2, -90 } });
    EXPECT_EQ(floor.chartRow(0), (std::vector<float> { Red, Red }));
}

TEST(MonitoredWaterfall, HistoryShiftsOneRowPerScanAndTheOldestDrops)
{
    Waterfall w(5, -60);
    // Scan s (1-based) marks item s (mod 5) red, the others green.
    auto scanNumber = [](std::int64_t s) {
        MonitoredAmplitudes a;
        for (std::int64_t k = 1; k <= 5; ++k)
            a[k] = (k == (s - 1) % 5 + 1) ? -30 : -90;
        return a;
    };
    for (std::int64_t s = 1; s <= 7; ++s)
        w.source->updateMonitoredWaterfall(scanNumber(s));
    // Row 0 holds scan 7, row 5 scan 2; scan 1 is gone.
    for (std::int64_t row = 0; row < 6; ++row) {
        // Row r holds scan 7 - r, whose red sits at index (s - 1) mod 5.
        const std::int64_t s = 7 - row;
        std::vector<float> expected(5, Green);
        expected[static_cast<std::size_t>((s - 1) % 5)] = Red;
        EXPECT_EQ(w.chartRow(row), expected) << row;
        // colorValue reads the same row and column by index and must agree with the grid.
        EXPECT_EQ(w.source->colorValue(row, (s - 1) % 5), Red);
    }

    // A new scan empties the history.
    w.source->prepareForNewScan();
    for (float v : w.source->series()->grid().values())
        EXPECT_EQ(v, Black);
}

TEST(MonitoredWaterfall, AThresholdChangeColoursOnlyTheFollowingScans)
{
    Waterfall w(1, -60);
    w.source->updateMonitoredWaterfall({ { 1, -70 } });
    // An unchanged frame generation shows the chart was not redrawn, so the old row keeps its
    // colour.
    const auto before = w.chart->frameGeneration();
    w.source->updateThresholdValue(-80);
    EXPECT_EQ(w.chart->frameGeneration(), before); // nothing redrawn
    EXPECT_EQ(w.chartRow(0), (std::vector<float> { Green }));
    // -70 is now above -80, so the new row is red while the shifted old row stays green.
    w.source->updateMonitoredWaterfall({ { 1, -70 } });
    EXPECT_EQ(w.chartRow(0), (std::vector<float> { Red }));
    EXPECT_EQ(w.chartRow(1), (std::vector<float> { Green }));
}

TEST(MonitoredWaterfall, AReportCopyKeepsItsPictureWhileTheLiveOneMovesOn)
{
    Waterfall live(3, -60);
    live.source->updateMonitoredWaterfall({ { 1, -30 }, { 2, -90 } });
    Waterfall report(3, -60);
    // The report source takes the live grid, resets its chart, then drops the grid; its row 0
    // still shows item 1 red, item 2 green and item 3 black.
    report.source->setHeatmapPoints(live.source->series()->grid());
    report.source->resetChart();
    report.source->setHeatmapPoints(std::nullopt);
    EXPECT_EQ(report.chartRow(0), (std::vector<float> { Red, Green, Black }));

    // Later live scans and a new Start leave the report's rows as they were.
    live.source->updateMonitoredWaterfall({ { 3, -30 } });
    live.source->prepareForNewScan();
    live.source->updateMonitoredWaterfall({ { 1, -90 } });
    EXPECT_EQ(report.chartRow(0), (std::vector<float> { Red, Green, Black }));
    EXPECT_EQ(report.chartRow(1), (std::vector<float> { Black, Black, Black }));
}

TEST(MonitoredWaterfall, NoItemsStillDraws)
{
    // The X maximum (0) lies below the minimum (1).
    Waterfall w(0);
    w.source->updateMonitoredWaterfall({ { 1, -30 } });
    const QImage image = w.chart->capture(QSize(300, 200));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::black));
}

} // namespace
