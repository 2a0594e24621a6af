#pragma once

#include "platform/chartkit/HeatmapGrid.h"
#include "platform/chartkit/HeatmapSeries.h"
#include "spectrum/SpectrumDataSource.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Feeds a waterfall: a heat map whose columns are the scan's frequency points and whose rows are
// the most recent complete sweeps, newest in row 0, coloured through the heat-map colour scale.
// Spectrum analysis keeps 51 sweeps, the logging mode 101.
class WaterfallDataSource final : public SpectrumDataSource {
public:
    // Main thread. A sweep count below 1 is taken as 1, a negative X value count as 0.
    static std::shared_ptr<WaterfallDataSource> create(std::shared_ptr<chartkit::Chart> chart,
        std::int64_t sweepCount, std::uint64_t initialStartFreqHz, std::uint64_t initialStopFreqHz,
        std::int64_t initialXValCount);

    // Writing queue or main thread: new range and column count, every cell black.
    void prepareForNewScan(std::uint64_t startFreqHz, std::uint64_t newStopFreqHz, std::int64_t newXValCount,
        std::optional<std::uint64_t> pointSpacingHz = std::nullopt);
    // Reading queue: adds one whole sweep as row 0. The row takes the sweep's first xValCount
    // amplitudes; cells the sweep does not reach stay black.
    void chartOnlySubscan(std::span<const std::int64_t> amplitudes);
    void chartLastSubscan(std::span<const std::int64_t> amplitudes);

    // Report copies: while set, a reload shows these cells instead of a black grid.
    void setWaterfallSeriesPoints(std::optional<chartkit::HeatmapGrid> grid);

    // The colour-scale value of the cell in `row` (0 = newest) and `column`; 0 outside the grid.
    double colorValue(std::int64_t row, std::int64_t column) const;

    std::vector<chartkit::PointData> pointsForSeries(const chartkit::Series& series) override;
    std::optional<chartkit::HeatmapGrid> heatmapForSeries(const chartkit::HeatmapSeries& series) override;
    QString nameForSeries(const chartkit::Series& series) override;
    LevelAxis levelAxis() const override;

    const std::shared_ptr<chartkit::HeatmapSeries>& series() const { return m_series; }
    std::int64_t sweepCount() const { return m_sweepCount; }

private:
    WaterfallDataSource(std::shared_ptr<chartkit::Chart> chart, std::int64_t sweepCount,
        std::uint64_t startFreqHz, std::uint64_t stopFreqHz, std::int64_t xValCount);

    void setupChart() override;
    void prepareSeries() override;
    void addSweepToWaterfall(std::span<const std::int64_t> amplitudes);
    chartkit::HeatmapGrid emptyMatrix() const;

    const std::shared_ptr<chartkit::HeatmapSeries> m_series;
    const std::int64_t m_sweepCount;
    // The colour-scale value of every cell, row 0 the newest sweep; the chart's series shares its
    // storage, so the cells are held once. Guarded by m_mutex.
    chartkit::HeatmapGrid m_matrix;
    std::vector<float> m_row; // scratch for one sweep
    std::optional<chartkit::HeatmapGrid> m_waterfallSeriesPoints;
};
