/*
 * Builds the band-mode chart manager with a waterfall always present, and answers a band's
 * amplitude by passing a lambda to readLastScan, which runs it on a MonitoredItemMeasurement of
 * the last complete scan.
 */
#include "monitoring/MonBandChartManager.h"

MonBandChartManager::MonBandChartManager(std::shared_ptr<chartkit::Chart> columnChart,
    std::shared_ptr<chartkit::Chart> heatmapChart, std::int64_t thresholdValue)
    : MonitoredChartManager(std::move(columnChart), std::move(heatmapChart), true, thresholdValue)
{
}

std::int64_t MonBandChartManager::amplitudeInBand(std::uint64_t bandStartHz, std::uint64_t bandStopHz) const
{
    return readLastScan([bandStartHz, bandStopHz](const MonitoredItemMeasurement& scan) {
        return scan.amplitudeInBand(bandStartHz, bandStopHz);
    });
}
