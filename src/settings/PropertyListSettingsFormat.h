#pragma once

#include "settings/PropertyListLimits.h"

#include <QSettings>
#include <cstdint>

// The QSettings format of XML property-list files (".plist"): any property list whose root is a
// dictionary reads (an empty file as no settings), and the settings are written back as XML.
class PropertyListSettingsFormat {
public:
    static constexpr std::int64_t maximumFileSize = PropertyListLimits::maximumFileSize;

    // Registered with QSettings on first use.
    static QSettings::Format format();
};
