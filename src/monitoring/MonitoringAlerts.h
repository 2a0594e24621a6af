#pragma once

#include "device/RFEProperties.h"
#include "monitoring/MonitoredAlert.h"
#include "settings/MonitoredBand.h"
#include "settings/MonitoredFrequency.h"

#include <cstdint>
#include <optional>
#include <vector>

// The texts of the monitoring modes' alerts. Typed text (frequencies) goes into them as it was
// typed; whoever shows them shows them as plain text.
class MonitoringAlerts {
public:
    // Start without a usable item; the informative text names the limits only when they are known.
    static MonitoredAlert noFrequencies(const std::optional<RFEProperties>& limits);
    static MonitoredAlert noBands(const std::optional<RFEProperties>& limits);
    // Start with a spread of the kept frequencies that is no span the analyzer sweeps.
    static MonitoredAlert invalidFrequencySpan(std::uint64_t spreadHz, const RFEProperties& limits);

    // The entries an editor refused on Save (shown only when there is at least one). A typed text
    // longer than kMaxShownCharacters shows its beginning and an ellipsis; past kMaxListedItems
    // entries the alert gives the number of the others.
    static constexpr qsizetype kMaxShownCharacters = 24;
    static constexpr qsizetype kMaxListedItems = 20;
    static MonitoredAlert invalidFrequencies(const std::vector<MonitoredFrequency>& items);
    static MonitoredAlert invalidBands(const std::vector<MonitoredBand>& items);
};
