#pragma once

#include "monitoring/MonitoredColumnDataSource.h"

// The column chart of the monitored-bands mode.
class MonBandColumnDataSource final : public MonitoredColumnDataSource<MonitoredBand> {
public:
    // Main thread. `controlQueue` runs the threshold changes (a private one when null).
    static std::shared_ptr<MonBandColumnDataSource> create(std::shared_ptr<chartkit::Chart> chart,
        std::int64_t monBandCount, std::int64_t firstMonBandIndex, std::int64_t initialThresholdValue,
        std::shared_ptr<SerialQueue> controlQueue = nullptr)
    {
        std::shared_ptr<MonBandColumnDataSource> ds(new MonBandColumnDataSource(
            std::move(chart), monBandCount, firstMonBandIndex, initialThresholdValue, std::move(controlQueue)));
        ds->build();
        return ds;
    }

    void updateMonitoredBands(const MonitoredAmplitudes& amplitudes) { updateMonitoredItems(amplitudes); }
    std::shared_ptr<const Items> monitoredBands() const { return monitoredItems(); }

private:
    using MonitoredColumnDataSource::MonitoredColumnDataSource;
};
