#pragma once

#include <QStringList>
#include <QVariantMap>
#include <cstdint>

// What a profile's dictionary puts into the settings store. Values the controls cannot show are
// brought within them: thresholds to the store's threshold range, an item whose ID is no slot
// number to the ID of its slot, text to what the settings file can hold. A value of the wrong
// kind is left out, as if absent. Each such change is a line of ProfileChangesText.
class ProfileSettings {
public:
    struct Read {
        QVariantMap values; // to be stored, replacing every stored setting
        QStringList changes;
    };
    // `partsLeftOut`: the reader left out parts of a damaged file. Slots are looked up by the
    // running program's slot keys.
    static Read read(const QVariantMap& profile, bool partsLeftOut, const QStringList& frequencySlots,
        const QStringList& bandSlots);
};
