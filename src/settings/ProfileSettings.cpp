/*
 * Turns a profile's dictionary into the values that will replace the settings store, together with
 * the lines telling the user what was not taken as it stood. read calls one lambda per setting in
 * a fixed order, each matched to the kind the setting holds: unsigned frequencies, thresholds kept
 * to the store's range, booleans, and the monitored items of every slot. A value that can be
 * brought within range is stored in its new form with a line; a value of the wrong kind is left
 * out, with a line only when its key was present. Entries under any other key are dropped.
 */
#include "settings/ProfileSettings.h"

#include "settings/MonitoredItemDictionary.h"
#include "settings/ProfileChangesText.h"
#include "settings/SettingKeys.h"
#include "settings/SettingValue.h"
#include "settings/UserDefaultsManager.h"

#include <algorithm>

ProfileSettings::Read ProfileSettings::read(const QVariantMap& profile, bool partsLeftOut,
    const QStringList& frequencySlots, const QStringList& bandSlots)
{
    // Both lists have one slot count.
    const qsizetype slotCount = frequencySlots.size();
    using Expected = ProfileChangesText::Expected;
    Read read;
    QVariantMap& values = read.values;
    QStringList& changes = read.changes;
    if (partsLeftOut)
        changes.append(ProfileChangesText::partsLeftOut());
    // An absent key adds no line, so a setting the profile lacks is left to the registered
    // default; a present key is reported with its value and the kind expected.
    auto wrongKind = [&](const QString& key, Expected expected) {
        if (profile.contains(key))
            changes.append(ProfileChangesText::leftOut(key, profile.value(key), expected));
    };
    // Non-negative integers and finite reals below 2^64 are kept as quint64, a real cut toward
    // zero (1500000.9 becomes 1500000); anything else is left out.
    auto takeUnsigned = [&](const QString& key) {
        if (auto value = SettingValue::asUnsigned(profile.value(key)))
            values.insert(key, QVariant::fromValue<quint64>(*value));
        else
            wrongKind(key, Expected::frequency);
    };
    // A threshold is never refused for being out of range: a signed value beyond the store's
    // bounds is clamped to the nearer one, and an integer above the int64 range goes to the
    // maximum.
    auto takeThreshold = [&](const QString& key) {
        const QVariant number = profile.value(key);
        std::int64_t shown = 0;
        if (const std::optional<std::int64_t> value = SettingValue::asSigned(number)) {
            shown = std::clamp(
                *value, UserDefaultsManager::minimumThreshold, UserDefaultsManager::maximumThreshold);
            // Already within range: stored with no line.
            if (shown == *value) {
                values.insert(key, QVariant::fromValue<qint64>(shown));
                return;
            }
        } else if (SettingValue::asUnsigned(number)) {
            shown = UserDefaultsManager::maximumThreshold; // above the signed range
        } else if (number.typeId() == QMetaType::Double || number.typeId() == QMetaType::Float) {
            // A real that asSigned rejected goes to the bound on its side of zero; NaN is not
            // below zero, so it takes the maximum.
            shown = number.toDouble() < 0 ? UserDefaultsManager::minimumThreshold
                                          : UserDefaultsManager::maximumThreshold; // a real beyond it
        } else {
            wrongKind(key, Expected::number);
            return;
        }
        // The line shows the profile's own value next to the one stored.
        changes.append(ProfileChangesText::clamped(key, number, shown));
        values.insert(key, QVariant::fromValue<qint64>(shown));
    };
    auto takeBool = [&](const QString& key) {
        if (auto value = SettingValue::asBool(profile.value(key)))
            values.insert(key, *value);
        else
            wrongKind(key, Expected::boolean);
    };
    // An item keeps its place (its slot); an ID that names no slot would never be charted.
    auto takeItem = [&](const QString& key, std::int64_t slot, auto item) {
        const auto storable = MonitoredItemDictionary::storable(item);
        // Any difference storable makes is reported as text cut to the stored maximum length.
        if (storable != item)
            changes.append(ProfileChangesText::textCut(key, MonitoredItemDictionary::maximumTextLength));
        item = storable;
        const std::int64_t index = item.index();
        // An index outside the slots gets the ID of the slot the key belongs to: in slot 2 of 10,
        // an index of 12 becomes ID "3".
        if (index < 0 || index >= slotCount) {
            const QString slotID = QString::number(slot + 1);
            changes.append(ProfileChangesText::idReplaced(key, item.ID, slotID));
            item.ID = slotID;
        }
        values.insert(key, MonitoredItemDictionary::of(item));
    };
    // Only the running program's slot keys are read, so profile entries for further slots are
    // ignored. A dictionary that does not read as an item is reported by the entry faultyEntry
    // names; when it names none, the slot is left out with no line.
    auto takeItems = [&](const QStringList& keys, auto readItem, auto faultyEntry) {
        for (qsizetype slot = 0; slot < keys.size(); ++slot) {
            const QVariant stored = profile.value(keys[slot]);
            if (auto item = readItem(stored))
                takeItem(keys[slot], slot, *item);
            else if (stored.metaType().id() != QMetaType::QVariantMap)
                wrongKind(keys[slot], Expected::item);
            else if (const QString entry = faultyEntry(stored.toMap()); !entry.isEmpty())
                changes.append(
                    ProfileChangesText::itemLeftOut(keys[slot], entry, stored.toMap().value(entry)));
        }
    };
    // The order of these calls is the order of the lines in changes; the alarm keys are never
    // read.
    takeUnsigned(SettingKeys::saStartFrequencyHz);
    takeUnsigned(SettingKeys::saStopFrequencyHz);
    takeUnsigned(SettingKeys::saRbwHz);
    takeThreshold(SettingKeys::saThresholdValue);
    takeBool(SettingKeys::saShowThreshold);
    takeBool(SettingKeys::saShowMaxTrace);
    takeItems(
        frequencySlots, MonitoredItemDictionary::frequency, MonitoredItemDictionary::faultyFrequencyEntry);
    takeThreshold(SettingKeys::monitoredFrequencyThreshold);
    takeItems(bandSlots, MonitoredItemDictionary::band, MonitoredItemDictionary::faultyBandEntry);
    takeThreshold(SettingKeys::monitoredBandThreshold);
    takeUnsigned(SettingKeys::logStartFrequencyHz);
    takeUnsigned(SettingKeys::logStopFrequencyHz);
    takeUnsigned(SettingKeys::logRbwHz);

    return read;
}
