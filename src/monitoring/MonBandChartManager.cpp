#include "monitoring/MonBandChartManager.h"

MonBandChartManager::MonBandChartManager(chartkit::ChartView* firstColumnChartView,
    chartkit::ChartView* firstHeatmapChartView, std::int64_t thresholdValue, QProgressBar* progressIndicator)
    : MonitoredChartManager(firstColumnChartView, chartOf(firstHeatmapChartView), thresholdValue, progressIndicator)
{
}

std::int64_t MonBandChartManager::amplitudeInBand(std::uint64_t bandStartHz, std::uint64_t bandStopHz) const
{
    return readLastScan([bandStartHz, bandStopHz](const MonitoredItemMeasurement& scan) {
        return scan.amplitudeInBand(bandStartHz, bandStopHz);
    });
}
