#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// Where the peak markers go on a trace of levels (dBm) at ascending frequencies. A peak is a run of
// equal levels whose neighbours on both sides (where there are any) lie lower. Its neighbouring
// minimum on one side is the lowest level between it and the nearest level above it on that side
// (or the trace's end); it stands out when it rises at least kMinimumRise above the higher of its
// two neighbouring minima (its prominence), so that a bump beside a deep notch, or a shoulder on
// the flank of a stronger peak, is passed over, and at least kAboveNoiseFloor above the trace's
// noise floor, the median of its levels, so that the bumps of a noisy floor are passed over too (a
// noise of -7..+6 dB raises them up to some 9 dB above the median). A run that reaches an end
// of the trace has only the other side. A marker goes to the middle of a run.
//
// From sweep to sweep the noise moves a carrier's highest point over its top, so a marker holds a
// peak when it lies on the peak's top: the run of points around it that each lie less than
// kMinimumRise plus the noise's spread below it and above the least a peak must reach
// (kAboveNoiseFloor over the median). The spread is twice the depth below the median of the
// trace's lowest twentieth (14 to 18 dB on the demo's traces, a few dB on a quiet analyzer): a dip
// the noise can make does not part a top, a deeper one does. A lower peak's top reaches deeper, so
// a marker also holds a peak that the top of the peak it stands on reaches. A marker lies on the
// point it lies nearest to.
class TracePeaks {
public:
    static constexpr double kMinimumRise = 6.0;
    static constexpr double kAboveNoiseFloor = 10.0;

    // The first and the last point of a peak's top.
    struct Top {
        std::size_t first;
        std::size_t last;
        bool operator==(const Top&) const = default;
    };

    // The highest peak that stands out; none when no peak does.
    static std::optional<std::size_t> highest(std::span<const double> levels);
    // The highest peak that stands out and holds none of the `markers` (frequencies).
    static std::optional<std::size_t> highestFree(
        std::span<const double> frequencies, std::span<const double> levels, std::span<const double> markers);
    // The nearest peak that stands out, strictly left or right of `frequency`, passing over a
    // peak that holds one of the `markers`.
    static std::optional<std::size_t> nextLeft(std::span<const double> frequencies, std::span<const double> levels,
        double frequency, std::span<const double> markers = {});
    static std::optional<std::size_t> nextRight(std::span<const double> frequencies, std::span<const double> levels,
        double frequency, std::span<const double> markers = {});

    // Every peak that stands out, in ascending order.
    static std::vector<std::size_t> standingOut(std::span<const double> levels);
    // The top of `peak`, a point of the trace.
    static Top top(std::span<const double> levels, std::size_t peak);
};
