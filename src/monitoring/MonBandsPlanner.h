#pragma once

#include "device/RFEProperties.h"
#include "monitoring/MonitoredScanPlan.h"
#include "settings/MonitoredBand.h"

#include <optional>
#include <vector>

// Plans the monitored-bands scan: keeps the enabled bands the analyzer can measure whole and
// scans from 3 MHz below the lowest start to 3 MHz above the highest stop, each edge pulled back
// in 0.5 MHz steps until it is an admitted frequency. The range may be wider than the analyzer's
// largest span: the link covers it in several sub-scans.
class MonBandsPlanner {
public:
    static constexpr std::uint64_t kRbwHz = 250'000;

    static MonitoredScanPlan<MonitoredBand> plan(
        const std::vector<std::optional<MonitoredBand>>& stored, const std::optional<RFEProperties>& limits);
};
