#pragma once

#include "device/RFEProperties.h"
#include "monitoring/MonitoredScanPlan.h"
#include "settings/MonitoredFrequency.h"

#include <optional>
#include <vector>

// Plans the monitored-frequencies scan: keeps the enabled frequencies the analyzer admits, refuses
// a spread that is no span the analyzer sweeps, and scans from 3 MHz below the lowest to 3 MHz
// above the highest, each edge pulled back in 0.5 MHz steps until it is an admitted frequency
// and the range an admitted span.
class MonFreqsPlanner {
public:
    // The spacing asked of the link: points 250 kHz apart.
    static constexpr std::uint64_t kRbwHz = 250'000;

    // `stored`: the slots in order; a slot without an item is skipped.
    static MonitoredScanPlan<MonitoredFrequency> plan(
        const std::vector<std::optional<MonitoredFrequency>>& stored,
        const std::optional<RFEProperties>& limits);
};
