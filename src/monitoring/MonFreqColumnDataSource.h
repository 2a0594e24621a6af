#pragma once

#include "monitoring/MonitoredColumnDataSource.h"

// The column chart of the monitored-frequencies mode.
class MonFreqColumnDataSource final : public MonitoredColumnDataSource<MonitoredFrequency> {
public:
    // Main thread. `controlQueue` runs the threshold changes (a private one when null).
    static std::shared_ptr<MonFreqColumnDataSource> create(std::shared_ptr<chartkit::Chart> chart,
        std::int64_t monFreqCount, std::int64_t firstMonFreqIndex, std::int64_t initialThresholdValue,
        std::shared_ptr<SerialQueue> controlQueue = nullptr)
    {
        std::shared_ptr<MonFreqColumnDataSource> ds(new MonFreqColumnDataSource(
            std::move(chart), monFreqCount, firstMonFreqIndex, initialThresholdValue, std::move(controlQueue)));
        ds->build();
        return ds;
    }

    void updateMonitoredFrequencies(const MonitoredAmplitudes& amplitudes) { updateMonitoredItems(amplitudes); }
    std::shared_ptr<const Items> monitoredFrequencies() const { return monitoredItems(); }

private:
    using MonitoredColumnDataSource::MonitoredColumnDataSource;
};
