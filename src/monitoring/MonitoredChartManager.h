#pragma once

#include "modes/ChartManager.h"
#include "monitoring/MonitoredAmplitudes.h"
#include "monitoring/MonitoredItemMeasurement.h"
#include "monitoring/MonitoredWaterfallDataSource.h"
#include "platform/chartkit/Chart.h"
#include "platform/chartkit/HeatmapGrid.h"
#include "platform/chartkit/PointData.h"

#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class SerialQueue;

// The chart manager of a monitoring mode, written once for frequencies and bands
// (MonFreqChartManager, MonBandChartManager): after every complete scan it measures each item the
// scan was planned for and hands the readings, keyed by item number, to the column chart and
// then to the monitored waterfall.
//
// Threads: construct, change the threshold and copy report points on the main thread;
// prepareChartsForNewScan on the writing queue; chartSubscan on the reading queue. The scan
// record and the item list change together, and the readings are written, under one lock, so a
// late sub-scan of an earlier scan cannot meet the next scan's preparation: it is dropped. Lock
// order: this manager, then a data source, then the kit.
template <class Item, class ColumnDataSource> class MonitoredChartManager : public ChartManager {
public:
    using Items = std::vector<Item>;

    ~MonitoredChartManager() override;

    // A new scan and the items planned for it: readings emptied, both charts reset.
    void prepareChartsForNewScan(std::shared_ptr<ScanProperties> scanProperties, Items items);

    void onlySubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) override;
    void firstSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) override;
    void intermediateSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) override;
    void lastSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) override;

    // Main thread; the column chart applies changes in the order made, the waterfall colours the
    // following scans by it.
    void updateThreshold(std::int64_t thresholdValue);
    // Blocks until every threshold change made so far has been applied.
    void waitForControlChanges();

    // Told after each complete scan, on the reading queue, which items were measured and what
    // they read. Set on the main thread before scanning.
    using ScanMeasured = std::function<void(const Items& items, const MonitoredAmplitudes& readings)>;
    void setScanMeasured(ScanMeasured measured);

    // Measures every item of the current scan into the readings (the last complete scan).
    void updateMonitoredFrequencies();
    MonitoredAmplitudes amplitudeDict() const;
    Items monitoredItems() const;

    // What a report copies of the live charts: the column and peak-marker points and, with a
    // waterfall, its cells.
    struct ChartPoints {
        std::vector<chartkit::PointData> columnPoints;
        std::vector<chartkit::PointData> maxPoints;
        std::optional<chartkit::HeatmapGrid> heatmapPoints;
    };
    // The points as they stand, each chart's read under its data source's lock. Main thread.
    ChartPoints chartPoints() const;
    // Report copy (main thread, on a manager built for the report); later live changes never
    // reach it.
    void setChartPoints(ChartPoints points);

    const std::shared_ptr<ColumnDataSource>& firstColumnChartDataSource() const { return m_column; }
    // Null in a manager built without a waterfall.
    const std::shared_ptr<MonitoredWaterfallDataSource>& firstHeatmapChartDataSource() const
    {
        return m_waterfall;
    }
    std::int64_t thresholdValue() const { return m_thresholdValue; }

protected:
    // Main thread. A null column chart is replaced by one nobody shows; without `withWaterfall`
    // no waterfall is built, and a null `heatmapChart` is replaced as well.
    MonitoredChartManager(std::shared_ptr<chartkit::Chart> columnChart,
        std::shared_ptr<chartkit::Chart> heatmapChart, bool withWaterfall, std::int64_t thresholdValue);

    // `read` applied to the last complete scan of the current scan (under the lock); −120 before
    // the first preparation.
    template <class Read> std::int64_t readLastScan(Read read) const
    {
        std::lock_guard lock(m_mutex);
        const auto scan = scanProperties();
        return scan ? read(MonitoredItemMeasurement(*scan)) : MonitoredItemMeasurement::kNoReadingDbm;
    }

private:
    void measureAndChart(ScanProperties& scan);

    const std::shared_ptr<SerialQueue> m_controlQueue;
    std::shared_ptr<ColumnDataSource> m_column;
    std::shared_ptr<MonitoredWaterfallDataSource> m_waterfall;
    std::atomic<std::int64_t> m_thresholdValue;

    // Held while the scan record and the column chart's items change together (the record is the
    // base's scanProperties(), the items the column chart's), and while the readings are written.
    mutable std::recursive_mutex m_mutex;
    MonitoredAmplitudes m_amplitudeDict; // guarded by m_mutex
    ScanMeasured m_scanMeasured; // guarded by m_mutex
};
