#pragma once

#include "settings/MonitoredFrequency.h"

#include <cstdint>
#include <optional>
#include <vector>

// What the monitored-frequency editor calls when the user closes it, on the main thread and before
// its sheet goes away: 1 and the enabled entries that Save rejected (and stored as disabled), or 0
// and nothing after Cancel.
class EditMonFreqsDelegate {
public:
    virtual ~EditMonFreqsDelegate() = default;
    virtual void editMonFreqsControllerDismissed(
        std::int64_t result, const std::optional<std::vector<MonitoredFrequency>>& invalidFrequencies)
        = 0;
};
