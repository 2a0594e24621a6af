/*
 * Implements the limit checks. The numeric checks compare hertz against the analyzer's optional
 * limits. The text checks first turn MHz text into hertz through hertzOf and then run the numeric
 * checks, so a text fails exactly where its hertz would.
 */
#include "monitoring/MonitoredLimits.h"

#include "settings/MHzText.h"

bool MonitoredLimits::isFrequencyValid(const std::optional<RFEProperties>& limits, std::uint64_t hz)
{
    return limits && limits->minimumFrequencyHz <= hz && hz <= limits->maximumFrequencyHz;
}

bool MonitoredLimits::isSpanValid(
    const std::optional<RFEProperties>& limits, std::uint64_t startHz, std::uint64_t stopHz)
{
    if (!limits || startHz > stopHz)
        return false;
    // startHz <= stopHz was checked above, so the subtraction cannot wrap; a start equal to the
    // stop gives a span of 0.
    const std::uint64_t span = stopHz - startHz;
    return limits->minimumSpanHz <= span && span <= limits->maximumSpanHz;
}

bool MonitoredLimits::isBandValid(
    const std::optional<RFEProperties>& limits, std::uint64_t startHz, std::uint64_t stopHz)
{
    // Each end is checked as well as the width, because a width the analyzer can sweep may still
    // start or stop outside its frequency range.
    return startHz < stopHz && isFrequencyValid(limits, startHz) && isFrequencyValid(limits, stopHz)
        && isSpanValid(limits, startHz, stopHz);
}

std::optional<std::uint64_t> MonitoredLimits::hertzOf(const QString& mhzText)
{
    // frequencyFromText is tried first; numberFromText then only tells a number that failed the
    // conversion apart from text that is no number at all.
    if (const std::optional<std::uint64_t> hz = MHzText::frequencyFromText(mhzText))
        return hz;
    if (MHzText::numberFromText(mhzText))
        return std::nullopt;
    return 0;
}

bool MonitoredLimits::isFrequencyTextValid(const std::optional<RFEProperties>& limits, const QString& mhzText)
{
    const std::optional<std::uint64_t> hz = hertzOf(mhzText);
    return hz && isFrequencyValid(limits, *hz);
}

bool MonitoredLimits::isBandTextValid(
    const std::optional<RFEProperties>& limits, const QString& startMHzText, const QString& stopMHzText)
{
    const std::optional<std::uint64_t> start = hertzOf(startMHzText);
    const std::optional<std::uint64_t> stop = hertzOf(stopMHzText);
    return start && stop && isBandValid(limits, *start, *stop);
}
