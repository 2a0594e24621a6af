#pragma once

#include "monitoring/MonBandsListKind.h"
#include "monitoring/MonitoredModeOf.h"

// The monitored-bands mode (mode 2): plans one scan over the enabled bands the analyzer can
// measure and shows, after every scan, each band's strongest reading against the threshold.
class MonBandsController final : public MonitoredModeOf<MonBandsListKind> {
public:
    // `dialogs` shows the alerts (the system's when null).
    explicit MonBandsController(Dialogs* dialogs = nullptr, QWidget* parent = nullptr);

    void editMonBandsControllerDismissed(
        std::int64_t result, const std::optional<std::vector<MonitoredBand>>& invalidBands) override;
};
