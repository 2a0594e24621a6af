#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// Where the peak markers go on a trace of levels (dBm) at ascending frequencies. A peak is a run of
// equal levels whose neighbours on both sides (where there are any) lie lower; it stands out when
// it rises at least kMinimumRise above the lower of its neighbouring minima, the lowest levels
// between it and the next peak (or the trace's end) on either side. A run that reaches an end of
// the trace has only the other side. A marker goes to the middle of a run.
class TracePeaks {
public:
    static constexpr double kMinimumRise = 6.0;

    // The highest point of the trace; none for an empty or a flat trace.
    static std::optional<std::size_t> highest(std::span<const double> levels);
    // The nearest peak that stands out, strictly left or right of `frequency`.
    static std::optional<std::size_t> nextLeft(
        std::span<const double> frequencies, std::span<const double> levels, double frequency);
    static std::optional<std::size_t> nextRight(
        std::span<const double> frequencies, std::span<const double> levels, double frequency);

    // Every peak that stands out, in ascending order.
    static std::vector<std::size_t> standingOut(std::span<const double> levels);
};
