#pragma once

#include "platform/chartkit/ColumnSeries.h"
#include "platform/chartkit/LineSeries.h"
#include "platform/chartkit/PointData.h"
#include "spectrum/AutoscalingDataSource.h"
#include "spectrum/SubscanFeed.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class SerialQueue;

// Feeds the threshold chart: one column per frequency point, as tall as the latest amplitude
// there (in dB above −120 dBm), green below the threshold and red otherwise, with a line at the
// threshold.
class ThresholdDataSource final : public AutoscalingDataSource, public SubscanFeed {
public:
    static constexpr std::int64_t kMaxYAxisValue = 0;
    static constexpr std::int64_t kMinYAxisValue = -120;
    enum Tag : int { ColumnsTag = 0, ThresholdLineTag = 1 };

    // Main thread. `controlQueue` runs the threshold and scale changes (a private one when null).
    static std::shared_ptr<ThresholdDataSource> create(std::shared_ptr<chartkit::Chart> chart,
        std::uint64_t initialStartFreqHz, std::uint64_t initialStopFreqHz, std::int64_t initialXValCount,
        std::int64_t initialThresholdValue, std::int64_t initialYAxisMaxValue, bool initialIsAutoscaling,
        std::shared_ptr<SerialQueue> controlQueue = nullptr);

    // New range and column count: every column at 0 and white, the line at the threshold; the Y
    // axis keeps its zoom until the next sub-scan that ends a scan.
    void prepareForNewScan(std::uint64_t startFreqHz, std::uint64_t newStopFreqHz, std::int64_t newXValCount,
        std::optional<std::uint64_t> pointSpacingHz = std::nullopt);

    // Returns at once; the change runs on the control queue, in the order made. A threshold
    // change colours a column red only strictly above the new threshold.
    void updateThresholdSeries(std::int64_t thresholdValue);

    void scaleYAxis() override;

    // Report copies: while set, a reload builds the columns from these points (with their brushes).
    void setThresholdSeriesPoints(std::optional<std::vector<chartkit::PointData>> points);

    std::vector<chartkit::PointData> pointsForSeries(const chartkit::Series& series) override;
    QString nameForSeries(const chartkit::Series& series) override;
    LevelAxis levelAxis() const override;
    // Ticks read as dBm: the chart's 0 to 120 is -120 to 0.
    QString levelText(double value) const override;

    static chartkit::Brush belowBrush();
    static chartkit::Brush aboveBrush();

    const std::shared_ptr<chartkit::ColumnSeries>& series() const { return m_series; }
    const std::shared_ptr<chartkit::LineSeries>& thresholdSeries() const { return m_thresholdSeries; }
    std::int64_t thresholdValue() const { return m_thresholdValue; }
    // The tallest column (from 0) minus 120: −120 while no column stands above 0.
    std::int64_t maxDataPointValue() const;

private:
    ThresholdDataSource(std::shared_ptr<chartkit::Chart> chart, std::uint64_t startFreqHz,
        std::uint64_t stopFreqHz, std::int64_t xValCount, std::int64_t thresholdValue,
        std::int64_t yAxisMaxValue, bool isAutoscaling, std::shared_ptr<SerialQueue> controlQueue);

    void setupChart() override;
    void prepareSeries() override;
    // Reading queue. Amplitude k belongs to column startIndex + k. A column at or above the
    // threshold is red.
    void feed(std::span<const std::int64_t> a, std::int64_t s, std::int64_t e, Position position) override;
    void updateSeries(std::span<const std::int64_t> a, std::int64_t s, std::int64_t e);

    const std::shared_ptr<chartkit::ColumnSeries> m_series;
    const std::shared_ptr<chartkit::LineSeries> m_thresholdSeries;
    // Guarded by m_mutex: the columns' states as the chart holds them, the line's point count.
    std::vector<chartkit::PointState> m_columns;
    std::size_t m_linePointCount = 0;
    std::optional<std::vector<chartkit::PointData>> m_thresholdSeriesPoints;

    std::atomic<std::int64_t> m_thresholdValue;
};
