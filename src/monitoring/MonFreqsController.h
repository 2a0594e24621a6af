#pragma once

#include "monitoring/MonFreqsListKind.h"
#include "monitoring/MonitoredModeOf.h"

// The monitored-frequencies mode (mode 1): plans one scan over the enabled frequencies the
// analyzer admits and shows, after every scan, each frequency's reading against the threshold.
class MonFreqsController final : public MonitoredModeOf<MonFreqsListKind> {
public:
    // `dialogs` shows the alerts (the system's when null).
    explicit MonFreqsController(Dialogs* dialogs = nullptr, QWidget* parent = nullptr);

    void editMonFreqsControllerDismissed(std::int64_t result,
        const std::optional<std::vector<MonitoredFrequency>>& invalidFrequencies) override;
};
