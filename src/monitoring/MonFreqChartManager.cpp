#include "monitoring/MonFreqChartManager.h"

MonFreqChartManager::MonFreqChartManager(chartkit::ChartView* firstColumnChartView,
    chartkit::ChartView* firstHeatmapChartView, std::int64_t thresholdValue, QProgressBar* progressIndicator)
    : MonitoredChartManager(firstColumnChartView, chartOf(firstHeatmapChartView), thresholdValue, progressIndicator)
{
}

MonFreqChartManager::MonFreqChartManager(
    chartkit::ChartView* firstColumnChartView, std::int64_t thresholdValue, QProgressBar* progressIndicator)
    : MonitoredChartManager(firstColumnChartView, nullptr, thresholdValue, progressIndicator)
{
}

std::int64_t MonFreqChartManager::amplitudeAtFrequency(std::uint64_t frequencyHz) const
{
    return readLastScan([frequencyHz](const MonitoredItemMeasurement& scan) {
        return scan.amplitudeAtFrequency(frequencyHz);
    });
}
