#pragma once

#include "monitoring/MonFreqColumnDataSource.h"
#include "monitoring/MonitoredChartManager.h"

// The chart manager of the monitored-frequencies mode: the frequency column chart and, unless
// built without one, the monitored waterfall.
class MonFreqChartManager final : public MonitoredChartManager<MonitoredFrequency, MonFreqColumnDataSource> {
public:
    // Main thread.
    MonFreqChartManager(std::shared_ptr<chartkit::Chart> columnChart,
        std::shared_ptr<chartkit::Chart> heatmapChart, std::int64_t thresholdValue);
    // Without a waterfall.
    MonFreqChartManager(std::shared_ptr<chartkit::Chart> columnChart, std::int64_t thresholdValue);

    // The strongest amplitude in the frequency's window in the last complete scan, or −120.
    std::int64_t amplitudeAtFrequency(std::uint64_t frequencyHz) const;
};
