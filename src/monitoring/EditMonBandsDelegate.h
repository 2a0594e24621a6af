#pragma once

#include "settings/MonitoredBand.h"

#include <cstdint>
#include <optional>
#include <vector>

// What the monitored-band editor calls when the user closes it, on the main thread and before its
// sheet goes away: 1 and the enabled bands that Save rejected (and stored as disabled), or 0 and
// nothing after Cancel.
class EditMonBandsDelegate {
public:
    virtual ~EditMonBandsDelegate() = default;
    virtual void editMonBandsControllerDismissed(
        std::int64_t result, const std::optional<std::vector<MonitoredBand>>& invalidBands)
        = 0;
};
