#include "spectrum/TracePeaks.h"

#include <algorithm>
#include <cmath>

namespace {

struct Run {
    std::size_t first;
    std::size_t last; // inclusive
};

// Runs of equal levels that both neighbours (where present) undercut. A trace of one level has none.
std::vector<Run> localMaxima(std::span<const double> levels)
{
    std::vector<Run> runs;
    const std::size_t n = levels.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t j = i;
        while (j + 1 < n && levels[j + 1] == levels[i])
            ++j;
        const bool leftLower = i == 0 || levels[i - 1] < levels[i];
        const bool rightLower = j + 1 == n || levels[j + 1] < levels[i];
        if (leftLower && rightLower && !(i == 0 && j + 1 == n))
            runs.push_back({ i, j });
        i = j + 1;
    }
    return runs;
}

// The lowest level from `from` outwards by `step` until a level above `level` or the trace's end.
double neighbouringMinimum(std::span<const double> levels, std::size_t from, std::ptrdiff_t step, double level)
{
    double lowest = levels[from];
    for (auto i = static_cast<std::ptrdiff_t>(from);
         i >= 0 && i < static_cast<std::ptrdiff_t>(levels.size()) && levels[static_cast<std::size_t>(i)] <= level;
         i += step)
        lowest = std::min(lowest, levels[static_cast<std::size_t>(i)]);
    return lowest;
}

// The trace's noise floor: the middle level (the mean of the two middle ones for an even count),
// and how far the noise spreads the levels around it.
struct NoiseFloor {
    double median = 0;
    double spread = 0;
};

NoiseFloor noiseFloor(std::span<const double> levels)
{
    if (levels.empty())
        return {};
    std::vector<double> sorted(levels.begin(), levels.end());
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    const double median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    return { median, 2 * (median - sorted[(n - 1) / 20]) };
}

// The peaks that stand out above `floor`, in ascending order.
std::vector<std::size_t> standingOutAbove(std::span<const double> levels, const NoiseFloor& floor)
{
    std::vector<std::size_t> peaks;
    for (const Run& r : localMaxima(levels)) {
        const double level = levels[r.first];
        if (level - floor.median < TracePeaks::kAboveNoiseFloor)
            continue;
        // An end of the trace is no valley: a run there has its other side only.
        std::optional<double> higher;
        if (r.first > 0)
            higher = neighbouringMinimum(levels, r.first - 1, -1, level);
        if (r.last + 1 < levels.size()) {
            const double right = neighbouringMinimum(levels, r.last + 1, 1, level);
            higher = higher ? std::max(*higher, right) : right;
        }
        if (higher && level - *higher >= TracePeaks::kMinimumRise)
            peaks.push_back(r.first + (r.last - r.first) / 2);
    }
    return peaks;
}

TracePeaks::Top topAbove(std::span<const double> levels, std::size_t peak, const NoiseFloor& floor)
{
    const double level = levels[peak];
    const auto onTop = [&](double l) {
        return level - l < TracePeaks::kMinimumRise + floor.spread
            && l - floor.median > TracePeaks::kAboveNoiseFloor;
    };
    TracePeaks::Top top { peak, peak };
    while (top.first > 0 && onTop(levels[top.first - 1]))
        --top.first;
    while (top.last + 1 < levels.size() && onTop(levels[top.last + 1]))
        ++top.last;
    return top;
}

bool contains(const TracePeaks::Top& top, std::size_t point)
{
    return point >= top.first && point <= top.last;
}

// The point that `frequency` lies nearest to, the lower of two as near; none beyond an end by more
// than half the step there.
std::optional<std::size_t> nearestPoint(std::span<const double> frequencies, double frequency)
{
    const std::size_t n = frequencies.size();
    if (n == 0)
        return std::nullopt;
    const auto after = std::lower_bound(frequencies.begin(), frequencies.end(), frequency);
    if (after != frequencies.begin() && after != frequencies.end()) {
        const auto nearer = frequency - *(after - 1) <= *after - frequency ? after - 1 : after;
        return static_cast<std::size_t>(nearer - frequencies.begin());
    }
    const bool first = after == frequencies.begin();
    const std::size_t end = first ? 0 : n - 1;
    double step = 0;
    if (n > 1)
        step = first ? frequencies[1] - frequencies[0] : frequencies[n - 1] - frequencies[n - 2];
    if (std::abs(frequency - frequencies[end]) > step / 2)
        return std::nullopt;
    return end;
}

// The local maximum that going uphill from `point` reaches.
std::size_t uphill(std::span<const double> levels, std::size_t point)
{
    for (;;) {
        std::size_t higher = point;
        if (point > 0 && levels[point - 1] > levels[higher])
            higher = point - 1;
        if (point + 1 < levels.size() && levels[point + 1] > levels[higher])
            higher = point + 1;
        if (higher == point)
            return point;
        point = higher;
    }
}

// The peaks that stand out and hold none of the `markers`, in ascending order. A peak holds a
// marker that lies on its top, or on the top of the peak the marker stands on when that top
// reaches the peak: the lower of two peaks has the deeper top, and the holding goes both ways
// whichever of the two was marked.
std::vector<std::size_t> freePeaks(
    std::span<const double> frequencies, std::span<const double> levels, std::span<const double> markers)
{
    const std::size_t n = std::min(frequencies.size(), levels.size());
    frequencies = frequencies.first(n);
    levels = levels.first(n);
    const NoiseFloor floor = noiseFloor(levels);
    std::vector<std::size_t> peaks = standingOutAbove(levels, floor);
    if (markers.empty() || peaks.empty())
        return peaks;
    std::vector<std::size_t> markedPoints;
    std::vector<TracePeaks::Top> markedTops;
    for (const double marker : markers) {
        const auto point = nearestPoint(frequencies, marker);
        if (!point)
            continue;
        markedPoints.push_back(*point);
        const TracePeaks::Top top = topAbove(levels, uphill(levels, *point), floor);
        if (contains(top, *point))
            markedTops.push_back(top);
    }
    std::erase_if(peaks, [&](std::size_t peak) {
        const TracePeaks::Top top = topAbove(levels, peak, floor);
        return std::any_of(
                   markedPoints.begin(), markedPoints.end(), [&](std::size_t p) { return contains(top, p); })
            || std::any_of(markedTops.begin(), markedTops.end(),
                [&](const TracePeaks::Top& t) { return contains(t, peak); });
    });
    return peaks;
}

// The highest of `peaks`, the leftmost of equals.
std::optional<std::size_t> highestOf(std::span<const double> levels, const std::vector<std::size_t>& peaks)
{
    if (peaks.empty())
        return std::nullopt;
    return *std::max_element(
        peaks.begin(), peaks.end(), [&](std::size_t a, std::size_t b) { return levels[a] < levels[b]; });
}

} // namespace

std::vector<std::size_t> TracePeaks::standingOut(std::span<const double> levels)
{
    return standingOutAbove(levels, noiseFloor(levels));
}

TracePeaks::Top TracePeaks::top(std::span<const double> levels, std::size_t peak)
{
    return topAbove(levels, peak, noiseFloor(levels));
}

std::optional<std::size_t> TracePeaks::highest(std::span<const double> levels)
{
    return highestOf(levels, standingOut(levels));
}

std::optional<std::size_t> TracePeaks::highestFree(
    std::span<const double> frequencies, std::span<const double> levels, std::span<const double> markers)
{
    return highestOf(levels, freePeaks(frequencies, levels, markers));
}

std::optional<std::size_t> TracePeaks::nextLeft(std::span<const double> frequencies,
    std::span<const double> levels, double frequency, std::span<const double> markers)
{
    const std::vector<std::size_t> peaks = freePeaks(frequencies, levels, markers);
    for (auto it = peaks.rbegin(); it != peaks.rend(); ++it)
        if (frequencies[*it] < frequency)
            return *it;
    return std::nullopt;
}

std::optional<std::size_t> TracePeaks::nextRight(std::span<const double> frequencies,
    std::span<const double> levels, double frequency, std::span<const double> markers)
{
    for (const std::size_t peak : freePeaks(frequencies, levels, markers))
        if (frequencies[peak] > frequency)
            return peak;
    return std::nullopt;
}
