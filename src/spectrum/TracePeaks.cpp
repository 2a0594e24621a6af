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

double lowestBetween(std::span<const double> levels, std::size_t from, std::size_t to)
{
    return *std::min_element(levels.begin() + static_cast<std::ptrdiff_t>(from),
        levels.begin() + static_cast<std::ptrdiff_t>(to) + 1);
}

} // namespace

std::vector<std::size_t> TracePeaks::standingOut(std::span<const double> levels)
{
    const std::vector<Run> runs = localMaxima(levels);
    std::vector<std::size_t> peaks;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const Run& r = runs[k];
        const double level = levels[r.first];
        // An end of the trace is no valley: a run there has its other side only.
        std::optional<double> lower;
        if (r.first > 0)
            lower = lowestBetween(levels, k > 0 ? runs[k - 1].last : 0, r.first);
        if (r.last + 1 < levels.size()) {
            const double right = lowestBetween(levels, r.last, k + 1 < runs.size() ? runs[k + 1].first : levels.size() - 1);
            lower = lower ? std::min(*lower, right) : right;
        }
        if (lower && level - *lower >= kMinimumRise)
            peaks.push_back(r.first + (r.last - r.first) / 2);
    }
    return peaks;
}

std::optional<std::size_t> TracePeaks::highest(std::span<const double> levels)
{
    if (levels.empty())
        return std::nullopt;
    const auto top = std::max_element(levels.begin(), levels.end());
    if (*top == *std::min_element(levels.begin(), levels.end()))
        return std::nullopt;
    // The middle of the highest run, so that a flat top is marked at its centre.
    const std::size_t first = static_cast<std::size_t>(top - levels.begin());
    std::size_t last = first;
    while (last + 1 < levels.size() && levels[last + 1] == *top)
        ++last;
    return first + (last - first) / 2;
}

std::optional<std::size_t> TracePeaks::nextLeft(
    std::span<const double> frequencies, std::span<const double> levels, double frequency)
{
    const std::size_t n = std::min(frequencies.size(), levels.size());
    const std::vector<std::size_t> peaks = standingOut(levels.first(n));
    for (auto it = peaks.rbegin(); it != peaks.rend(); ++it)
        if (frequencies[*it] < frequency)
            return *it;
    return std::nullopt;
}

std::optional<std::size_t> TracePeaks::nextRight(
    std::span<const double> frequencies, std::span<const double> levels, double frequency)
{
    const std::size_t n = std::min(frequencies.size(), levels.size());
    for (const std::size_t peak : standingOut(levels.first(n)))
        if (frequencies[peak] > frequency)
            return peak;
    return std::nullopt;
}
