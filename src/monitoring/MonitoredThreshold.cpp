/*
 * Parses a typed threshold through the shared MHz number parser and keeps only whole-dBm values in
 * range.
 */
#include "monitoring/MonitoredThreshold.h"

#include "settings/MHzText.h"

#include <cmath>

std::optional<std::int64_t> MonitoredThreshold::fromText(const QString& text)
{
    const std::optional<double> value = MHzText::numberFromText(text);
    // Written negated so that a NaN is refused as well.
    if (!value || !(*value >= kMinimum && *value <= kMaximum))
        return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(*value));
}
