#pragma once

#include "platform/chartkit/HeatmapGrid.h"
#include "platform/chartkit/HeatmapSeries.h"
#include "spectrum/AutoscalingDataSource.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class SerialQueue;

// Feeds the density chart: for every frequency point and every whole dBm from −120 to 0, how
// often a complete sweep read that amplitude there. Each hit adds 50 to its cell (the red end of
// the colour scale after 20 hits); counts never decay and are cleared by a new scan.
class DensityDataSource final : public AutoscalingDataSource {
public:
    static constexpr std::int64_t kMaxYAxisValue = 0;
    static constexpr std::int64_t kMinYAxisValue = -120;
    static constexpr std::int64_t kYValCount = 121;
    static constexpr double kHitValue = 50.0;

    // Main thread. `controlQueue` runs the scale changes (a private one when null).
    static std::shared_ptr<DensityDataSource> create(std::shared_ptr<chartkit::Chart> chart,
        std::uint64_t initialStartFreqHz, std::uint64_t initialStopFreqHz, std::int64_t initialXValCount,
        std::int64_t initialYAxisMaxValue, bool initialIsAutoscaling,
        std::shared_ptr<SerialQueue> controlQueue = nullptr);

    void prepareForNewScan(std::uint64_t startFreqHz, std::uint64_t newStopFreqHz, std::int64_t newXValCount,
        std::optional<std::uint64_t> pointSpacingHz = std::nullopt);
    // Reading queue: counts one whole sweep (its first xValCount amplitudes, each clamped to
    // −120 … 0 dBm).
    void chartOnlySubscan(std::span<const std::int64_t> amplitudes);
    void chartLastSubscan(std::span<const std::int64_t> amplitudes);

    void scaleYAxis() override;

    // Report copies: while set, a reload shows these cells instead of an empty grid.
    void setDensitySeriesPoints(std::optional<chartkit::HeatmapGrid> grid);
    void raiseMaxDataPointValue(std::int64_t value);

    static std::int64_t indexForXYCoordinate(std::int64_t x, std::int64_t amplitude)
    {
        return x * kYValCount + amplitude + 120;
    }

    std::vector<chartkit::PointData> pointsForSeries(const chartkit::Series& series) override;
    std::optional<chartkit::HeatmapGrid> heatmapForSeries(const chartkit::HeatmapSeries& series) override;
    QString nameForSeries(const chartkit::Series& series) override;
    LevelAxis levelAxis() const override;

    const std::shared_ptr<chartkit::HeatmapSeries>& series() const { return m_series; }
    std::int64_t maxDataPointValue() const { return m_maxDataPointValue; }

private:
    DensityDataSource(std::shared_ptr<chartkit::Chart> chart, std::uint64_t startFreqHz,
        std::uint64_t stopFreqHz, std::int64_t xValCount, std::int64_t yAxisMaxValue, bool isAutoscaling,
        std::shared_ptr<SerialQueue> controlQueue);

    void setupChart() override;
    void prepareSeries() override;
    void addSweepToHeatmap(std::span<const std::int64_t> amplitudes);

    const std::shared_ptr<chartkit::HeatmapSeries> m_series;
    std::optional<chartkit::HeatmapGrid> m_densitySeriesPoints; // guarded by m_mutex
    std::vector<std::uint16_t> m_hits; // row hit per column; scratch, guarded by m_mutex
    // The cells the series showed before the last sweep, and that sweep's hits (guarded by
    // m_mutex). A frame shows the series' cells until the next one is published, so a sweep
    // added to them would copy every tile it touches; instead the cells of two sweeps ago take
    // the last sweep's hits and the new ones, in place once no frame shows them, and become the
    // series' cells. Absent when they no longer lag the series by the last hits alone (a reload).
    std::optional<chartkit::HeatmapGrid> m_lagging;
    std::vector<std::uint16_t> m_lastHits;

    std::atomic<std::int64_t> m_maxDataPointValue { -120 };
};
