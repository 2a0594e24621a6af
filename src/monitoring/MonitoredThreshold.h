#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The threshold of the monitoring modes, in whole dBm.
class MonitoredThreshold {
public:
    static constexpr std::int64_t kMinimum = -120;
    static constexpr std::int64_t kMaximum = 0;

    // A typed threshold: the whole text a decimal number (point as separator, optional sign and
    // exponent, nothing around it) from -120 to 0, truncated toward zero; the range is checked
    // before truncating, so "-120.5" is refused and "-0.9" gives 0. Anything else gives nothing.
    static std::optional<std::int64_t> fromText(const QString& text);
};
