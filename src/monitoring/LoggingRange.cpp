/*
 * Checks a range against the analyzer limits; when it does not fit, looks up a stored default
 * range keyed on those limits.
 */
#include "monitoring/LoggingRange.h"

#include "modes/DefaultStartStop.h"
#include "monitoring/MonitoredLimits.h"

bool LoggingRange::fits(const std::optional<RFEProperties>& limits, const Range& range)
{
    return MonitoredLimits::isBandValid(limits, range.first, range.second);
}

std::optional<LoggingRange::Range> LoggingRange::fitted(
    const RFEProperties& limits, const Range& range, const QString& defaultsPath)
{
    // A fitting range comes back as it is, so the defaults file is read only when the range does
    // not fit.
    if (fits(limits, range))
        return range;
    // Whole MHz, unlike spectrum analysis's key.
    return DefaultStartStop::storedRange(defaultsPath, DefaultStartStop::wholeMegahertzKey(limits));
}
