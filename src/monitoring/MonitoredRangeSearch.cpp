/*
 * Pads the items' span by kMarginHz on each side, clamped at 0 and at the top of the type, then
 * moves each edge back toward the items in kStepHz steps until its callback accepts it.
 */
#include "monitoring/MonitoredRangeSearch.h"

#include <limits>

std::pair<std::uint64_t, std::uint64_t> MonitoredRangeSearch::widen(
    std::uint64_t lowestHz, std::uint64_t highestHz, const Accept& acceptStart, const Accept& acceptStop)
{
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t start = lowestHz > kMarginHz ? lowestHz - kMarginHz : 0;
    std::uint64_t stop = highestHz < top - kMarginHz ? highestHz + kMarginHz : top;
    // Reaching lowestHz ends the loop without asking acceptStart again; acceptStop then sees this
    // settled start.
    while (start < lowestHz && !acceptStart(start, stop))
        start = lowestHz - start > kStepHz ? start + kStepHz : lowestHz;
    while (stop > highestHz && !acceptStop(start, stop))
        stop = stop - highestHz > kStepHz ? stop - kStepHz : highestHz;
    return { start, stop };
}
