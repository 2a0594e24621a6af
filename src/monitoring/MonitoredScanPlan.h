#pragma once

#include "monitoring/MonitoredAlert.h"

#include <cstdint>
#include <optional>
#include <vector>

// What a monitoring mode makes of its list at Start: the items it keeps, in slot order, and either
// the range to scan or the alert that refuses the Start.
template <class Item> struct MonitoredScanPlan {
    struct Range {
        std::uint64_t startHz = 0;
        std::uint64_t stopHz = 0;
        std::uint64_t rbwHz = 0;

        bool operator==(const Range&) const = default;
    };

    std::vector<Item> validItems;
    std::optional<Range> range;
    std::optional<MonitoredAlert> refusal;
};
