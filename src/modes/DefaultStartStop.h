#pragma once

#include "device/RFEProperties.h"

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

// The stored default ranges ("DefaultStartStop"): per analyzer limits, the range a mode takes when
// its own does not fit the analyzer.
class DefaultStartStop {
public:
    // The bundled property list of default ranges.
    static const QString bundledPath;

    // The key of the stored default range for these limits, written with `locale`.
    static QString key(const RFEProperties& limits, const QLocale& locale);
    // The stored default range (start, stop in Hz) of `limits` in the property list at `path`;
    // nothing when the file, its layout or the key (in the locale's spelling or, failing that,
    // with ".") is missing.
    static std::optional<std::pair<std::uint64_t, std::uint64_t>> storedRange(
        const QString& path, const RFEProperties& limits, const QLocale& locale);
    // The stored default range under exactly `key`.
    static std::optional<std::pair<std::uint64_t, std::uint64_t>> storedRange(const QString& path, const QString& key);
    // The whole-MHz key of `limits` ("240_960" for 240.5 MHz to 960 MHz), locale-free.
    static QString wholeMegahertzKey(const RFEProperties& limits);
};
