/*
 * Converts monitored frequencies and bands to and from the dictionaries kept in settings and
 * profiles. Reading first requires a map, then asks faultyEntry for the first entry of the wrong
 * kind, and builds the item only when there is none, so a partly filled item is never returned.
 * Writing builds an OrderedDictionary in a fixed key order; the QVariantMap form copies those
 * entries over, which sorts them. storable and shortened pass text through
 * PropertyListText::writable so that only characters the settings file can hold remain.
 */
#include "settings/MonitoredItemDictionary.h"

#include "settings/PropertyListText.h"

namespace {

const QString idEntry = QStringLiteral("id");
const QString enabledEntry = QStringLiteral("enabled");
const QString frequencyEntry = QStringLiteral("frequency");
const QString startFrequencyEntry = QStringLiteral("startFrequency");
const QString stopFrequencyEntry = QStringLiteral("stopFrequency");
const QString descriptionEntry = QStringLiteral("description");

// Only a value that holds a QString counts; a number or Boolean that could convert to text is
// refused.
bool isString(const QVariant& v)
{
    return v.metaType().id() == QMetaType::QString;
}

// "enabled" is a Boolean and the others text.
QString faultyEntry(const QVariantMap& map, std::initializer_list<QString> textEntries)
{
    // A missing entry gives an invalid QVariant, whose type is not Bool, so a missing "enabled" is
    // reported the same way as one of the wrong kind.
    if (map.value(enabledEntry).metaType().id() != QMetaType::Bool)
        return enabledEntry;
    // Checked in the order given, so the name returned is the first faulty one, always after
    // "enabled".
    for (const QString& entry : textEntries) {
        if (!isString(map.value(entry)))
            return entry;
    }
    return {};
}

// Inserting into the map sorts the keys by name; orderedOf puts each key in once, so nothing is
// overwritten.
QVariantMap mapOf(const OrderedDictionary& dictionary)
{
    QVariantMap map;
    for (const auto& [key, value] : dictionary.entries)
        map.insert(key, value);
    return map;
}

} // namespace

std::optional<MonitoredFrequency> MonitoredItemDictionary::frequency(const QVariant& value)
{
    // The type must be exactly a map; a list or text gives nothing rather than an empty item.
    if (value.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    if (!faultyFrequencyEntry(map).isEmpty())
        return std::nullopt;
    // faultyEntry has checked every type, so toBool and toString read the stored values
    // themselves.
    return MonitoredFrequency(map.value(enabledEntry).toBool(), map.value(idEntry).toString(),
        map.value(frequencyEntry).toString(), map.value(descriptionEntry).toString());
}

std::optional<MonitoredBand> MonitoredItemDictionary::band(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    if (!faultyBandEntry(map).isEmpty())
        return std::nullopt;
    return MonitoredBand(map.value(enabledEntry).toBool(), map.value(idEntry).toString(),
        map.value(startFrequencyEntry).toString(), map.value(stopFrequencyEntry).toString(),
        map.value(descriptionEntry).toString());
}

QString MonitoredItemDictionary::faultyFrequencyEntry(const QVariantMap& map)
{
    return faultyEntry(map, { idEntry, frequencyEntry, descriptionEntry });
}

QString MonitoredItemDictionary::faultyBandEntry(const QVariantMap& map)
{
    return faultyEntry(map, { idEntry, startFrequencyEntry, stopFrequencyEntry, descriptionEntry });
}

QString MonitoredItemDictionary::storableText(const QString& text)
{
    // Cut first: a pair cut in two leaves a lone surrogate, which the next step removes.
    return PropertyListText::writable(QStringView(text).left(maximumTextLength));
}

// Each text field is cut to maximumTextLength and cleaned on its own; enabled is kept as it is.
MonitoredFrequency MonitoredItemDictionary::storable(MonitoredFrequency item)
{
    item.ID = storableText(item.ID);
    item.frequency = storableText(item.frequency);
    item.description = storableText(item.description);
    return item;
}

MonitoredBand MonitoredItemDictionary::storable(MonitoredBand item)
{
    item.ID = storableText(item.ID);
    item.startFrequency = storableText(item.startFrequency);
    item.stopFrequency = storableText(item.stopFrequency);
    item.description = storableText(item.description);
    return item;
}

QString MonitoredItemDictionary::shortened(const QString& text)
{
    // Text of up to 24 characters comes back unchanged, without going through writable; a
    // 30-character ID gives its first 24 characters, cleaned, followed by "...".
    constexpr qsizetype shown = 24;
    if (text.size() <= shown)
        return text;
    return PropertyListText::writable(QStringView(text).left(shown)) + QStringLiteral("...");
}

QVariantMap MonitoredItemDictionary::of(const MonitoredFrequency& item)
{
    return mapOf(orderedOf(item));
}

QVariantMap MonitoredItemDictionary::of(const MonitoredBand& item)
{
    return mapOf(orderedOf(item));
}

OrderedDictionary MonitoredItemDictionary::orderedOf(const MonitoredFrequency& item)
{
    // Keys go in the order enabled, id, frequency, description: the order a profile lists them.
    OrderedDictionary entry;
    entry.insert(enabledEntry, item.enabled);
    entry.insert(idEntry, item.ID);
    entry.insert(frequencyEntry, item.frequency);
    entry.insert(descriptionEntry, item.description);
    return entry;
}

OrderedDictionary MonitoredItemDictionary::orderedOf(const MonitoredBand& item)
{
    OrderedDictionary entry;
    entry.insert(enabledEntry, item.enabled);
    entry.insert(idEntry, item.ID);
    entry.insert(startFrequencyEntry, item.startFrequency);
    entry.insert(stopFrequencyEntry, item.stopFrequency);
    entry.insert(descriptionEntry, item.description);
    return entry;
}
