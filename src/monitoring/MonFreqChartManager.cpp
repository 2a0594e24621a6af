/*
 * Builds the frequency-mode chart manager either with or without a waterfall, and answers one
 * frequency's amplitude by passing a lambda to readLastScan, which runs it on the last complete
 * scan's MonitoredItemMeasurement.
 */
#include "monitoring/MonFreqChartManager.h"

MonFreqChartManager::MonFreqChartManager(std::shared_ptr<chartkit::Chart> columnChart,
    std::shared_ptr<chartkit::Chart> heatmapChart, std::int64_t thresholdValue)
    : MonitoredChartManager(std::move(columnChart), std::move(heatmapChart), true, thresholdValue)
{
}

// Passes no heatmap chart and false, so the base never creates a waterfall; every later waterfall
// step is then skipped by its null check.
MonFreqChartManager::MonFreqChartManager(
    std::shared_ptr<chartkit::Chart> columnChart, std::int64_t thresholdValue)
    : MonitoredChartManager(std::move(columnChart), nullptr, false, thresholdValue)
{
}

std::int64_t MonFreqChartManager::amplitudeAtFrequency(std::uint64_t frequencyHz) const
{
    return readLastScan([frequencyHz](const MonitoredItemMeasurement& scan) {
        return scan.amplitudeAtFrequency(frequencyHz);
    });
}
