#pragma once

#include "settings/MonitoredBand.h"
#include "settings/MonitoredFrequency.h"
#include "settings/OrderedDictionary.h"

#include <QVariant>
#include <QVariantMap>
#include <optional>

// A monitored item as the dictionary it is stored (and kept in profiles) as: "id", "enabled",
// "description", and "frequency" or "startFrequency" and "stopFrequency".
class MonitoredItemDictionary {
public:
    // Nothing when the value is no dictionary or an entry is missing or of the wrong kind.
    static std::optional<MonitoredFrequency> frequency(const QVariant& value);
    static std::optional<MonitoredBand> band(const QVariant& value);

    static QVariantMap of(const MonitoredFrequency& item);
    static QVariantMap of(const MonitoredBand& item);
    // The same entries in the order a profile lists them.
    static OrderedDictionary orderedOf(const MonitoredFrequency& item);
    static OrderedDictionary orderedOf(const MonitoredBand& item);
};
