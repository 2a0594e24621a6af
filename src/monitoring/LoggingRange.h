#pragma once

#include "device/RFEProperties.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

// The logging mode's range rule, with or without a window: a range that does not fit the
// analyzer's limits gives way to the stored default range for those limits.
class LoggingRange {
public:
    using Range = std::pair<std::uint64_t, std::uint64_t>;

    static bool fits(const std::optional<RFEProperties>& limits, const Range& range);
    // `range` when it fits `limits`; else the stored default range (whole-MHz key) of the property
    // list at `defaultsPath`, unchecked; else nothing.
    static std::optional<Range> fitted(const RFEProperties& limits, const Range& range, const QString& defaultsPath);
};
