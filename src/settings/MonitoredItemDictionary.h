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
    // The first entry that keeps a dictionary from reading as an item (missing, or of the wrong
    // kind: "enabled" is a Boolean, the others text); empty when it reads.
    static QString faultyFrequencyEntry(const QVariantMap& map);
    static QString faultyBandEntry(const QVariantMap& map);

    // Text as the settings store keeps it: without characters the settings file cannot hold, and
    // at most maximumTextLength characters, so that the store's own entries always fit the file.
    static constexpr qsizetype maximumTextLength = 4096;
    static QString storableText(const QString& text);
    static MonitoredFrequency storable(MonitoredFrequency item);
    static MonitoredBand storable(MonitoredBand item);
    // A text cut for a message.
    static QString shortened(const QString& text);

    static QVariantMap of(const MonitoredFrequency& item);
    static QVariantMap of(const MonitoredBand& item);
    // The same entries in the order a profile lists them.
    static OrderedDictionary orderedOf(const MonitoredFrequency& item);
    static OrderedDictionary orderedOf(const MonitoredBand& item);
};
