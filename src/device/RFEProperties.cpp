/*
 * Turns the megahertz limits of a parsed configuration report into the analyzer's limits in hertz,
 * and supplies the fixed limits of the demo analyzer. A report whose values cannot describe a
 * usable range gives nothing. The minimum span is always the class constant and is never taken
 * from the report.
 */
#include "device/RFEProperties.h"

#include "device/RFEConfiguration.h"

#include <cmath>

namespace {

// MHz to Hz with the fraction dropped; nothing when the value cannot be a frequency.
std::optional<uint64_t> hertz(double mhz)
{
    if (!std::isfinite(mhz) || mhz < 0)
        return std::nullopt;
    const double hz = mhz * 1000000.0;
    // The bound is 2^64 as a double, which keeps the cast defined: 2e13 MHz gives 2e19 Hz, which
    // is above it, so the result is nothing.
    if (!(hz < 18446744073709551616.0))
        return std::nullopt;
    return static_cast<uint64_t>(hz);
}

} // namespace

RFEProperties::RFEProperties(
    uint64_t minFreqHz, uint64_t maxFreqHz, uint64_t minSpanHz, uint64_t maxSpanHz, int64_t pointsPerScan)
    : minimumFrequencyHz(minFreqHz)
    , maximumFrequencyHz(maxFreqHz)
    , minimumSpanHz(minSpanHz)
    , maximumSpanHz(maxSpanHz)
    , pointsPerScan(pointsPerScan)
{
}

std::optional<RFEProperties> RFEProperties::fromConfiguration(const RFEConfiguration& configuration)
{
    const auto minimum = hertz(configuration.minFreqMhz);
    const auto maximum = hertz(configuration.maxFreqMhz);
    const auto span = hertz(configuration.maxSpanMhz);
    if (!minimum || !maximum || !span)
        return std::nullopt;
    if (*minimum >= *maximum || *span == 0)
        return std::nullopt;
    const uint64_t points = configuration.freqSpectrumSteps;
    if (points < 1 || points > kMaximumPointsPerScan)
        return std::nullopt;
    return RFEProperties(*minimum, *maximum, kMinimumSpanHz, *span, static_cast<int64_t>(points));
}

RFEProperties RFEProperties::demo()
{
    return RFEProperties(15000000, 2700000000ULL, kMinimumSpanHz, 600000000, 112);
}
