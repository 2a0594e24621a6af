#pragma once

#include "device/RFEProperties.h"

#include <QString>
#include <cstdint>
#include <optional>

// The checks of monitored frequencies and bands against the analyzer's limits. Every check fails
// while the limits are unknown; all bounds include their ends.
class MonitoredLimits {
public:
    static bool isFrequencyValid(const std::optional<RFEProperties>& limits, std::uint64_t hz);
    // A start above the stop is no span.
    static bool isSpanValid(
        const std::optional<RFEProperties>& limits, std::uint64_t startHz, std::uint64_t stopHz);
    // Start below stop, both ends admitted, and the width a span the analyzer can sweep.
    static bool isBandValid(
        const std::optional<RFEProperties>& limits, std::uint64_t startHz, std::uint64_t stopHz);

    // The hertz of an item's MHz text as the checks see them: text that is no number counts as
    // 0 Hz; a number that is negative, not finite or 2^64 Hz or more has no hertz and fails
    // every check, also against an analyzer whose minimum is 0 Hz.
    static std::optional<std::uint64_t> hertzOf(const QString& mhzText);
    static bool isFrequencyTextValid(const std::optional<RFEProperties>& limits, const QString& mhzText);
    static bool isBandTextValid(
        const std::optional<RFEProperties>& limits, const QString& startMHzText, const QString& stopMHzText);
};
