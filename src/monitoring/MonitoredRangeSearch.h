#pragma once

#include <cstdint>
#include <functional>
#include <utility>

// The range a monitoring mode scans around its items: a margin on each side, pulled back in
// steps until the analyzer accepts each edge. The start is settled before the stop. Neither edge
// moves past the items (the start never above the lowest, the stop never below the highest), and
// nothing wraps below 0 Hz or above 2^64 - 1 Hz, so the searches always end.
class MonitoredRangeSearch {
public:
    static constexpr std::uint64_t kMarginHz = 3'000'000;
    static constexpr std::uint64_t kStepHz = 500'000;

    using Accept = std::function<bool(std::uint64_t startHz, std::uint64_t stopHz)>;

    // {start, stop}; requires lowest <= highest.
    static std::pair<std::uint64_t, std::uint64_t> widen(
        std::uint64_t lowestHz, std::uint64_t highestHz, const Accept& acceptStart, const Accept& acceptStop);
};
