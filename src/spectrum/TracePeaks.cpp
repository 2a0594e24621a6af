#include "spectrum/TracePeaks.h"

#include <algorithm>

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

// Whether one of `markers` lies nearer to point `p` than to its neighbours (an end point reaches
// as far out as in).
bool holdsMarker(std::span<const double> frequencies, std::size_t p, std::span<const double> markers)
{
    const std::size_t n = frequencies.size();
    const double after = p + 1 < n ? frequencies[p + 1] - frequencies[p] : 0;
    const double before = p > 0 ? frequencies[p] - frequencies[p - 1] : after;
    const double low = frequencies[p] - before / 2;
    const double high = frequencies[p] + (p + 1 < n ? after : before) / 2;
    return std::any_of(markers.begin(), markers.end(), [&](double m) { return m >= low && m <= high; });
}

// The middle level of the trace (the mean of the two middle ones for an even count).
double median(std::span<const double> levels)
{
    std::vector<double> sorted(levels.begin(), levels.end());
    const std::size_t half = sorted.size() / 2;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(half), sorted.end());
    const double upper = sorted[half];
    if (sorted.size() % 2 == 1)
        return upper;
    return (*std::max_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(half)) + upper) / 2;
}

} // namespace

std::vector<std::size_t> TracePeaks::standingOut(std::span<const double> levels)
{
    std::vector<std::size_t> peaks;
    if (levels.empty())
        return peaks;
    const double floor = median(levels);
    for (const Run& r : localMaxima(levels)) {
        const double level = levels[r.first];
        if (level - floor < kAboveNoiseFloor)
            continue;
        // An end of the trace is no valley: a run there has its other side only.
        std::optional<double> higher;
        if (r.first > 0)
            higher = neighbouringMinimum(levels, r.first - 1, -1, level);
        if (r.last + 1 < levels.size()) {
            const double right = neighbouringMinimum(levels, r.last + 1, 1, level);
            higher = higher ? std::max(*higher, right) : right;
        }
        if (higher && level - *higher >= kMinimumRise)
            peaks.push_back(r.first + (r.last - r.first) / 2);
    }
    return peaks;
}

std::optional<std::size_t> TracePeaks::highest(std::span<const double> levels)
{
    return highestFree(levels, levels, {});
}

std::optional<std::size_t> TracePeaks::highestFree(
    std::span<const double> frequencies, std::span<const double> levels, std::span<const double> markers)
{
    const std::size_t n = std::min(frequencies.size(), levels.size());
    std::optional<std::size_t> best;
    for (const std::size_t peak : standingOut(levels.first(n)))
        if (!holdsMarker(frequencies.first(n), peak, markers) && (!best || levels[peak] > levels[*best]))
            best = peak;
    return best;
}

std::optional<std::size_t> TracePeaks::nextLeft(std::span<const double> frequencies,
    std::span<const double> levels, double frequency, std::span<const double> markers)
{
    const std::size_t n = std::min(frequencies.size(), levels.size());
    const std::vector<std::size_t> peaks = standingOut(levels.first(n));
    for (auto it = peaks.rbegin(); it != peaks.rend(); ++it)
        if (frequencies[*it] < frequency && !holdsMarker(frequencies.first(n), *it, markers))
            return *it;
    return std::nullopt;
}

std::optional<std::size_t> TracePeaks::nextRight(std::span<const double> frequencies,
    std::span<const double> levels, double frequency, std::span<const double> markers)
{
    const std::size_t n = std::min(frequencies.size(), levels.size());
    for (const std::size_t peak : standingOut(levels.first(n)))
        if (frequencies[peak] > frequency && !holdsMarker(frequencies.first(n), peak, markers))
            return peak;
    return std::nullopt;
}
