#pragma once

#include "settings/PropertyListSettingsFormat.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

// The settings file is checked before the settings store opens it. A file that cannot be read as
// settings (damaged, too large, unreadable, or not a regular file, such as a FIFO on which opening
// would block) would otherwise be replaced by defaults at the next change of any setting; it is
// moved aside instead, with a console diagnostic naming both paths. When some of its settings
// still read (one bad value, text XML cannot hold, a file cut short), those are written back as
// the new settings file, so one bad value does not cost every other; else the store starts afresh.
class DamagedSettingsFile {
public:
    static constexpr std::int64_t maximumSize = PropertyListSettingsFormat::maximumFileSize;

    // The path the file was moved to; empty when the file is sound or missing (nothing happens) or
    // when it could not be moved (also said on the console).
    static QString keepAside(const QString& path, const QDateTime& now = QDateTime::currentDateTime());
    // Why the file cannot be read as settings; empty when it can (a missing or empty file can).
    static QString problem(const QString& path);
};
