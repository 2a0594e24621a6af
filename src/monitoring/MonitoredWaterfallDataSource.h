#pragma once

#include "modes/ChartDataSource.h"
#include "monitoring/MonitoredAmplitudes.h"
#include "platform/chartkit/HeatmapGrid.h"
#include "platform/chartkit/HeatmapSeries.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Feeds the monitored waterfall: one column per monitored-item slot, one row per complete scan
// (newest in row 0), each cell black (not measured), green (below the threshold) or red (at or
// above it).
//
// The cells sit on a grid of two columns per item, at x (the cell, centred on the item's label) and
// x + 0.5 (always 0), for x from the first item number to one past the last, so that items stand
// apart.
//
// Threads: construct and restore report copies on the main thread; prepareForNewScan on the
// writing queue; updateMonitoredWaterfall on the reading queue; updateThresholdValue on any.
class MonitoredWaterfallDataSource final : public ChartDataSource {
public:
    enum class ItemType : int { MonitoredFrequency = 0, MonitoredBand = 1 };

    static constexpr float kNotMeasured = 0.0f;
    static constexpr float kBelowThreshold = 10.0f;
    static constexpr float kAtOrAboveThreshold = 20.0f;

    // A negative item count is taken as 0, a sweep count below 1 as 1.
    static std::shared_ptr<MonitoredWaterfallDataSource> create(std::shared_ptr<chartkit::Chart> chart,
        std::int64_t monItemCount, std::int64_t firstMonItemIndex, std::int64_t sweepCount,
        std::int64_t initialThresholdValue, ItemType itemType);

    // Every cell black.
    void prepareForNewScan();
    // Adds one complete scan as row 0; the oldest row drops off. Keys outside 1 … monItemCount
    // are ignored.
    void updateMonitoredWaterfall(const MonitoredAmplitudes& amplitudes);
    // Colours the following scans; rows already shown keep theirs.
    void updateThresholdValue(std::int64_t thresholdValue) { m_thresholdValue = thresholdValue; }

    // Report copies: while set, a reload shows these cells instead of a black grid.
    void setHeatmapPoints(std::optional<chartkit::HeatmapGrid> grid);

    // The title of the item axis of both monitored charts.
    static QString itemAxisName(ItemType itemType);

    // The cell values of one scan's row, one per item column.
    std::vector<float> amplitudesToColors(const MonitoredAmplitudes& amplitudes) const;
    // The value of the cell of item column `column` (0 = first) in `row` (0 = newest); 0 outside.
    float colorValue(std::int64_t row, std::int64_t column) const;

    std::vector<chartkit::PointData> pointsForSeries(const chartkit::Series& series) override;
    std::optional<chartkit::HeatmapGrid> heatmapForSeries(const chartkit::HeatmapSeries& series) override;
    QString nameForSeries(const chartkit::Series& series) override;
    std::optional<double> minimumForAxis(const chartkit::ValueAxis& axis) override;
    std::optional<double> maximumForAxis(const chartkit::ValueAxis& axis) override;
    std::optional<double> stepForAxis(const chartkit::ValueAxis& axis) override;
    std::optional<QString> nameForAxis(const chartkit::ValueAxis& axis) override;
    std::optional<QString> textForValue(double value, const chartkit::ValueAxis& axis) override;

    const std::shared_ptr<chartkit::HeatmapSeries>& series() const { return m_series; }
    std::int64_t monItemCount() const { return m_monItemCount; }
    std::int64_t firstMonItemIndex() const { return m_firstMonItemIndex; }
    std::int64_t sweepCount() const { return m_sweepCount; }
    std::int64_t thresholdValue() const { return m_thresholdValue; }
    ItemType itemType() const { return m_itemType; }

private:
    MonitoredWaterfallDataSource(std::shared_ptr<chartkit::Chart> chart, std::int64_t monItemCount,
        std::int64_t firstMonItemIndex, std::int64_t sweepCount, std::int64_t thresholdValue, ItemType itemType);

    void setupChart() override;
    void prepareSeries() override;
    void addSweepToWaterfall(const MonitoredAmplitudes& amplitudes);
    chartkit::HeatmapGrid emptyMatrix() const;

    const std::shared_ptr<chartkit::HeatmapSeries> m_series;
    const std::int64_t m_monItemCount;
    const std::int64_t m_firstMonItemIndex;
    const std::int64_t m_sweepCount;
    const ItemType m_itemType;
    std::atomic<std::int64_t> m_thresholdValue;
    // Every cell, row 0 the newest scan, item column c at grid column 2c (the spacers stay 0);
    // the chart's series shares its storage, so the cells are held once. Guarded by m_mutex.
    chartkit::HeatmapGrid m_matrix;
    std::vector<float> m_row; // scratch for one scan
    std::optional<chartkit::HeatmapGrid> m_heatmapPoints;
};
