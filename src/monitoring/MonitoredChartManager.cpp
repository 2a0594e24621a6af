/*
 * Drives a monitored mode's column chart and optional waterfall from the scan link's sub-scans.
 * prepareChartsForNewScan clears the readings and hands the items to the column source. Each
 * sub-scan is added to the current ScanProperties. On the only or last sub-scan, measureAndChart
 * reads every item's amplitude into m_amplitudeDict. It then pushes that same map to the column,
 * the waterfall and the scanMeasured callback, in that order. m_mutex guards the readings, the
 * current scan and the callback. Threshold changes and chart snapshots are made on the main
 * thread.
 */
#include "monitoring/MonitoredChartManager.h"

#include "monitoring/MonBandColumnDataSource.h"
#include "monitoring/MonFreqColumnDataSource.h"
#include "monitoring/MonitoredItemTraits.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/dispatch/ThreadChecks.h"
#include "settings/UserDefaultsManager.h"

#include <tuple>

template <class Item, class ColumnDataSource>
MonitoredChartManager<Item, ColumnDataSource>::MonitoredChartManager(
    std::shared_ptr<chartkit::Chart> columnChart, std::shared_ptr<chartkit::Chart> heatmapChart,
    bool withWaterfall, std::int64_t thresholdValue)
    : m_controlQueue(std::make_shared<SerialQueue>(QStringLiteral("com.Tarnwell.MonitoredChartControlQueue")))
    , m_thresholdValue(thresholdValue)
{
    ASSERT_MAIN_THREAD();
    // The column and the waterfall are both sized from the stored slot count, not from how many
    // items are enabled.
    const std::int64_t n = UserDefaultsManager::monFreqBandCount();
    // The control queue is shared with the column source, which is why the destructor drains it.
    m_column = ColumnDataSource::create(std::move(columnChart), n, 1, thresholdValue, m_controlQueue);
    // One row more than there are items.
    if (withWaterfall)
        m_waterfall = MonitoredWaterfallDataSource::create(std::move(heatmapChart), n, 1, n + 1,
            thresholdValue, MonitoredItemTraits<Item>::waterfallItemType);
}

template <class Item, class ColumnDataSource>
MonitoredChartManager<Item, ColumnDataSource>::~MonitoredChartManager()
{
    // Queued threshold changes hold the column data source; let them finish first.
    m_controlQueue->waitUntilAllOperationsAreFinished();
}

template <class Item, class ColumnDataSource>
void MonitoredChartManager<Item, ColumnDataSource>::prepareChartsForNewScan(
    std::shared_ptr<ScanProperties> scanProperties, Items items)
{
    // A null scan is ignored, and the previous scan and readings stay in place.
    if (!scanProperties)
        return;
    std::lock_guard lock(m_mutex);
    // Cleared before the new items arrive, so readings of items no longer monitored cannot reach
    // the charts.
    m_amplitudeDict.clear();
    m_column->prepareForNewScan(std::move(items));
    if (m_waterfall)
        m_waterfall->prepareForNewScan();
    // Becomes the scan that measureAndChart compares against, so sub-scans of the previous scan
    // are ignored from here on.
    setScanProperties(std::move(scanProperties));
}

template <class Item, class ColumnDataSource>
void MonitoredChartManager<Item, ColumnDataSource>::onlySubscan(
    const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan)
{
    // A scan made of one sub-scan is measured at once.
    scan.addSubscan(subscan);
    measureAndChart(scan);
}

template <class Item, class ColumnDataSource>
void MonitoredChartManager<Item, ColumnDataSource>::firstSubscan(
    const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan)
{
    // Intermediate sub-scans are only collected; nothing is charted until the last one.
    scan.addSubscan(subscan);
}

template <class Item, class ColumnDataSource>
void MonitoredChartManager<Item, ColumnDataSource>::intermediateSubscan(
    const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan)
{
    scan.addSubscan(subscan);
}

template <class Item, class ColumnDataSource>
void MonitoredChartManager<Item, ColumnDataSource>::lastSubscan(
    const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan)
{
    scan.addSubscan(subscan);
    // Only a complete scan is measured, so the charts never show a partly swept range.
    measureAndChart(scan);
}

template <class Item, class ColumnDataSource>
void MonitoredChartManager<Item, ColumnDataSource>::measureAndChart(ScanProperties& scan)
{
    std::lock_guard lock(m_mutex);
    // A sub-scan of a scan this manager has moved on from.
    if (scanProperties().get() != &scan)
        return;
    updateMonitoredFrequencies();
    // The column chart first, then the waterfall, each with the same readings.
    m_column->updateMonitoredItems(m_amplitudeDict);
    if (m_waterfall)
        m_waterfall->updateMonitoredWaterfall(m_amplitudeDict);
    // The callback receives the column's item list with the map, and only when the column has
    // items.
    if (m_scanMeasured) {
        if (const auto items = m_column->monitoredItems())
            m_scanMeasured(*items, m_amplitudeDict);
    }
}

template <class Item, class ColumnDataSource>
void MonitoredChartManager<Item, ColumnDataSource>::setScanMeasured(ScanMeasured measured)
{
    std::lock_guard lock(m_mutex);
    m_scanMeasured = std::move(measured);
}

template <class Item, class ColumnDataSource>
void MonitoredChartManager<Item, ColumnDataSource>::updateMonitoredFrequencies()
{
    std::lock_guard lock(m_mutex);
    const auto record = scanProperties();
    const auto items = m_column->monitoredItems();
    if (!record || !items)
        return;
    // One measurement of the whole scan serves every item.
    const MonitoredItemMeasurement scan(*record);
    // Items sharing a number leave the later one's reading.
    for (const Item& item : *items)
        m_amplitudeDict[monitoredItemNumber(item)] = MonitoredItemTraits<Item>::amplitude(item, scan);
}

template <class Item, class ColumnDataSource>
MonitoredAmplitudes MonitoredChartManager<Item, ColumnDataSource>::amplitudeDict() const
{
    std::lock_guard lock(m_mutex);
    return m_amplitudeDict;
}

template <class Item, class ColumnDataSource>
typename MonitoredChartManager<Item, ColumnDataSource>::Items
MonitoredChartManager<Item, ColumnDataSource>::monitoredItems() const
{
    // Copies the column's list, or returns an empty list when the column has none yet.
    const auto items = m_column->monitoredItems();
    return items ? *items : Items {};
}

template <class Item, class ColumnDataSource>
void MonitoredChartManager<Item, ColumnDataSource>::updateThreshold(std::int64_t thresholdValue)
{
    ASSERT_MAIN_THREAD();
    // Kept here as well as pushed to the charts.
    m_thresholdValue = thresholdValue;
    m_column->updateThresholdSeries(thresholdValue);
    if (m_waterfall)
        m_waterfall->updateThresholdValue(thresholdValue);
}

template <class Item, class ColumnDataSource>
void MonitoredChartManager<Item, ColumnDataSource>::waitForControlChanges()
{
    // Blocks until every change queued on the control queue has run.
    m_controlQueue->waitUntilAllOperationsAreFinished();
}

template <class Item, class ColumnDataSource>
typename MonitoredChartManager<Item, ColumnDataSource>::ChartPoints
MonitoredChartManager<Item, ColumnDataSource>::chartPoints() const
{
    ASSERT_MAIN_THREAD();
    const auto& column = *m_column;
    ChartPoints points;
    std::tie(points.columnPoints, points.maxPoints) = column.whileLocked(
        [&] { return std::tuple(column.series()->points(), column.maxSeries()->points()); });
    if (m_waterfall)
        points.heatmapPoints = m_waterfall->whileLocked([&] { return m_waterfall->series()->grid(); });
    return points;
}

template <class Item, class ColumnDataSource>
void MonitoredChartManager<Item, ColumnDataSource>::setChartPoints(ChartPoints points)
{
    ASSERT_MAIN_THREAD();
    // The saved points are installed only for resetChart, then cleared at once, so later resets
    // draw from live data again.
    m_column->setColumnPoints(std::move(points.columnPoints));
    m_column->setMaxPoints(std::move(points.maxPoints));
    m_column->resetChart();
    m_column->setColumnPoints(std::nullopt);
    m_column->setMaxPoints(std::nullopt);
    // The heatmap is restored only when a waterfall exists and the snapshot holds a grid.
    if (m_waterfall && points.heatmapPoints) {
        m_waterfall->setHeatmapPoints(std::move(points.heatmapPoints));
        m_waterfall->resetChart();
        m_waterfall->setHeatmapPoints(std::nullopt);
    }
}

// The member bodies live in this file, so only these two item and data-source pairs can be used.
template class MonitoredChartManager<MonitoredFrequency, MonFreqColumnDataSource>;
template class MonitoredChartManager<MonitoredBand, MonBandColumnDataSource>;
