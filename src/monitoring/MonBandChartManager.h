#pragma once

#include "monitoring/MonBandColumnDataSource.h"
#include "monitoring/MonitoredChartManager.h"

// The chart manager of the monitored-bands mode: the band column chart and the monitored
// waterfall.
class MonBandChartManager final : public MonitoredChartManager<MonitoredBand, MonBandColumnDataSource> {
public:
    // Main thread.
    MonBandChartManager(std::shared_ptr<chartkit::Chart> columnChart,
        std::shared_ptr<chartkit::Chart> heatmapChart, std::int64_t thresholdValue);

    // The strongest amplitude in the band in the last complete scan; −120 unless the band lies
    // wholly inside the scan.
    std::int64_t amplitudeInBand(std::uint64_t bandStartHz, std::uint64_t bandStopHz) const;
};
