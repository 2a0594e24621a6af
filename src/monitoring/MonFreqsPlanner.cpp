/*
 * Picks the scan for the frequency mode. Enabled frequencies that parse and pass the limit check
 * are kept, and their lowest and highest values are tracked. A spread that is not an admitted span
 * is refused with an alert. Otherwise both edges are widened through MonitoredRangeSearch::widen,
 * where each move must keep the edge an admitted frequency and the whole range an admitted span.
 */
#include "monitoring/MonFreqsPlanner.h"

#include "monitoring/MonitoredLimits.h"
#include "monitoring/MonitoredRangeSearch.h"
#include "monitoring/MonitoringAlerts.h"

#include <algorithm>

MonitoredScanPlan<MonitoredFrequency> MonFreqsPlanner::plan(
    const std::vector<std::optional<MonitoredFrequency>>& stored, const std::optional<RFEProperties>& limits)
{
    MonitoredScanPlan<MonitoredFrequency> plan;
    std::uint64_t lowest = 0;
    std::uint64_t highest = 0;
    for (const std::optional<MonitoredFrequency>& item : stored) {
        // Empty slots and disabled items are skipped before parsing.
        if (!item || !item->enabled)
            continue;
        const std::optional<std::uint64_t> hz = MonitoredLimits::hertzOf(item->frequency);
        // An unparsable or unadmitted frequency is dropped silently and never reaches validItems.
        if (!hz || !MonitoredLimits::isFrequencyValid(limits, *hz))
            continue;
        // From the first kept item, not from a fixed ceiling that an analyzer may exceed.
        lowest = plan.validItems.empty() ? *hz : std::min(lowest, *hz);
        // highest can start at 0, because std::max with any kept value replaces it.
        highest = std::max(highest, *hz);
        plan.validItems.push_back(*item);
    }
    // A refused plan carries only its alert; range stays unset.
    if (plan.validItems.empty()) {
        plan.refusal = MonitoringAlerts::noFrequencies(limits);
        return plan;
    }
    // Checked on the raw spread before widening. Kept frequencies at 100 and 250 MHz reach the
    // alert as a 150 MHz spread.
    if (!MonitoredLimits::isSpanValid(limits, lowest, highest)) {
        // The subtraction cannot wrap, because lowest never exceeds highest once an item is kept.
        plan.refusal = MonitoringAlerts::invalidFrequencySpan(highest - lowest, *limits);
        return plan;
    }
    // Unlike the band planner, each edge test also checks the span, so widening never yields a
    // range the analyzer refuses to sweep.
    const auto acceptStart = [&limits](std::uint64_t start, std::uint64_t stop) {
        return MonitoredLimits::isFrequencyValid(limits, start)
            && MonitoredLimits::isSpanValid(limits, start, stop);
    };
    const auto acceptStop = [&limits](std::uint64_t start, std::uint64_t stop) {
        return MonitoredLimits::isFrequencyValid(limits, stop)
            && MonitoredLimits::isSpanValid(limits, start, stop);
    };
    const auto [start, stop] = MonitoredRangeSearch::widen(lowest, highest, acceptStart, acceptStop);
    plan.range = MonitoredScanPlan<MonitoredFrequency>::Range { start, stop, kRbwHz };
    return plan;
}
