#pragma once

#include "monitoring/MonitoredAmplitudes.h"
#include "modes/ChartDataSource.h"
#include "platform/chartkit/BubbleSeries.h"
#include "platform/chartkit/ChartDelegate.h"
#include "platform/chartkit/ColumnSeries.h"
#include "platform/chartkit/LineSeries.h"
#include "platform/chartkit/PointData.h"
#include "settings/MonitoredBand.h"
#include "settings/MonitoredFrequency.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class SerialQueue;
namespace chartkit {
class Tooltip;
}

// Feeds a monitored column chart: one column per item slot (X = item number, Y = dBm + 120),
// red strictly above the threshold and green otherwise, an orange peak marker over each column
// that only rises until the next Start, a white line at the threshold, and a tooltip naming the
// item under the pointer. Written once for frequencies and bands (MonFreqColumnDataSource,
// MonBandColumnDataSource name the two).
//
// Threads: construct and restore report copies on the main thread; prepareForNewScan on the
// writing queue; updateMonitoredItems on the reading queue; updateThresholdSeries on the main
// thread, applied on a serial control queue in the order made; hover on the main thread. All of
// them take this object's lock (before the kit's).
template <class Item>
class MonitoredColumnDataSource : public ChartDataSource, public chartkit::ChartDelegate {
public:
    enum Tag : int { ColumnsTag = 0, ThresholdLineTag = 1, PeakTag = 2 };
    using Items = std::vector<Item>;

    // Main thread. A negative item count is taken as 0; `controlQueue` runs the threshold changes
    // (a private one when null).
    static std::shared_ptr<MonitoredColumnDataSource> create(std::shared_ptr<chartkit::Chart> chart,
        std::int64_t itemCount, std::int64_t firstItemIndex, std::int64_t initialThresholdValue,
        std::shared_ptr<SerialQueue> controlQueue = nullptr);
    ~MonitoredColumnDataSource() override;

    // The items of the collection that starts; every column back to 0, every marker below the axis.
    void prepareForNewScan(Items items);
    // One complete scan: the columns of the keyed items take their height and colour, their
    // markers rise. Keys 0 or beyond the slots are ignored. While a tooltip is shown the change
    // is kept and drawn with the next push.
    void updateMonitoredItems(const MonitoredAmplitudes& amplitudes);
    // Returns at once; applied on the control queue in the order made.
    void updateThresholdSeries(std::int64_t thresholdValue);
    // Blocks until every threshold change made so far has been applied.
    void waitForThresholdChanges() const;

    // Full reload of the chart; ends any tooltip.
    void resetChart() override;
    // Report copies: while set, a reload builds the columns (with their brushes) and the markers
    // from these points.
    void setColumnPoints(std::optional<std::vector<chartkit::PointData>> points);
    void setMaxPoints(std::optional<std::vector<chartkit::PointData>> points);

    static std::shared_ptr<chartkit::Tooltip> createTooltip();
    static chartkit::Brush aboveBrush();
    static chartkit::Brush belowBrush();

    std::vector<chartkit::PointData> pointsForSeries(const chartkit::Series& series) override;
    QString nameForSeries(const chartkit::Series& series) override;
    std::optional<double> minimumForAxis(const chartkit::ValueAxis& axis) override;
    std::optional<double> maximumForAxis(const chartkit::ValueAxis& axis) override;
    std::optional<double> stepForAxis(const chartkit::ValueAxis& axis) override;
    std::optional<QString> nameForAxis(const chartkit::ValueAxis& axis) override;
    std::optional<QString> textForValue(double value, const chartkit::ValueAxis& axis) override;
    void pointHovered(
        chartkit::Chart& chart, const std::optional<chartkit::Point>& point, chartkit::HoverPhase phase) override;

    const std::shared_ptr<chartkit::ColumnSeries>& series() const { return m_series; }
    const std::shared_ptr<chartkit::LineSeries>& thresholdSeries() const { return m_thresholdSeries; }
    const std::shared_ptr<chartkit::BubbleSeries>& maxSeries() const { return m_maxSeries; }
    std::int64_t itemCount() const { return m_itemCount; }
    std::int64_t firstItemIndex() const { return m_firstItemIndex; }
    std::int64_t thresholdValue() const { return m_thresholdValue; }
    bool tooltipDisplayed() const { return m_tooltipDisplayed; }
    // Null until the first prepareForNewScan.
    std::shared_ptr<const Items> monitoredItems() const { return m_items.load(); }

private:
    MonitoredColumnDataSource(std::shared_ptr<chartkit::Chart> chart, std::int64_t itemCount,
        std::int64_t firstItemIndex, std::int64_t thresholdValue, std::shared_ptr<SerialQueue> controlQueue);

    static chartkit::Brush brushAt(double y, double thresholdLevel);
    void setupChart() override;
    void prepareSeries() override;
    // Hands the columns and markers as they stand to the kit.
    void pushStates();
    void showTooltip(const chartkit::Point& point);

    const std::shared_ptr<chartkit::ColumnSeries> m_series;
    const std::shared_ptr<chartkit::LineSeries> m_thresholdSeries;
    const std::shared_ptr<chartkit::BubbleSeries> m_maxSeries;
    const std::shared_ptr<SerialQueue> m_controlQueue;
    const std::int64_t m_itemCount;
    const std::int64_t m_firstItemIndex;
    std::atomic<std::int64_t> m_thresholdValue;
    std::atomic<bool> m_tooltipDisplayed { false };
    // Swapped whole on the writing queue, read by hover on the main thread.
    std::atomic<std::shared_ptr<const Items>> m_items;

    // Guarded by m_mutex: the states as this object last set them (the kit's may lag while a
    // tooltip is shown), the line's point count, and the report copies.
    std::vector<chartkit::PointState> m_columns;
    std::vector<chartkit::PointState> m_markers;
    std::size_t m_linePointCount = 0;
    std::optional<std::vector<chartkit::PointData>> m_columnPoints;
    std::optional<std::vector<chartkit::PointData>> m_maxPoints;
};

extern template class MonitoredColumnDataSource<MonitoredFrequency>;
extern template class MonitoredColumnDataSource<MonitoredBand>;
