/*
 * Picks the scan for the band mode. Stored slots are filtered to enabled bands whose start and
 * stop parse to hertz and pass the limit check. The lowest start and highest stop are tracked, and
 * MonitoredRangeSearch::widen is asked for a range whose two edges are admitted frequencies.
 */
#include "monitoring/MonBandsPlanner.h"

#include "monitoring/MonitoredLimits.h"
#include "monitoring/MonitoredRangeSearch.h"
#include "monitoring/MonitoringAlerts.h"

#include <algorithm>

MonitoredScanPlan<MonitoredBand> MonBandsPlanner::plan(
    const std::vector<std::optional<MonitoredBand>>& stored, const std::optional<RFEProperties>& limits)
{
    MonitoredScanPlan<MonitoredBand> plan;
    std::uint64_t lowestStart = 0;
    std::uint64_t highestStop = 0;
    for (const std::optional<MonitoredBand>& band : stored) {
        // Empty slots and disabled bands are skipped before any parsing.
        if (!band || !band->enabled)
            continue;
        const std::optional<std::uint64_t> start = MonitoredLimits::hertzOf(band->startFrequency);
        const std::optional<std::uint64_t> stop = MonitoredLimits::hertzOf(band->stopFrequency);
        // A band with an unparsable edge, or one outside the limits, is dropped silently and never
        // reaches validItems.
        if (!start || !stop || !MonitoredLimits::isBandValid(limits, *start, *stop))
            continue;
        // The first kept band seeds lowestStart, since the initial 0 would otherwise always win
        // std::min. Bands 100–110 and 90–95 MHz give 90 and 110 MHz.
        lowestStart = plan.validItems.empty() ? *start : std::min(lowestStart, *start);
        highestStop = std::max(highestStop, *stop);
        plan.validItems.push_back(*band);
    }
    // A refused plan carries only the alert; range stays unset.
    if (plan.validItems.empty()) {
        plan.refusal = MonitoringAlerts::noBands(limits);
        return plan;
    }
    // Only the edges are checked, never the span of the whole range.
    const auto [start, stop] = MonitoredRangeSearch::widen(
        lowestStart, highestStop,
        [&limits](
            std::uint64_t start, std::uint64_t) { return MonitoredLimits::isFrequencyValid(limits, start); },
        [&limits](
            std::uint64_t, std::uint64_t stop) { return MonitoredLimits::isFrequencyValid(limits, stop); });
    // The range carries the fixed 250 kHz spacing along with the widened edges.
    plan.range = MonitoredScanPlan<MonitoredBand>::Range { start, stop, kRbwHz };
    return plan;
}
