#include "spectrum/TracePeaks.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// 21 points, 100.00 to 101.00 MHz, on a floor of -100 dBm with the given levels set.
struct Trace {
    std::vector<double> frequencies;
    std::vector<double> levels;
};

Trace floorWith(std::vector<std::pair<std::size_t, double>> set)
{
    Trace t;
    for (std::size_t i = 0; i < 21; ++i) {
        t.frequencies.push_back(100.0 + 0.05 * static_cast<double>(i));
        t.levels.push_back(-100.0);
    }
    for (const auto& [i, level] : set)
        t.levels[i] = level;
    return t;
}

// 112 points, 100.0 to 111.1 MHz, on a floor of -100 dBm less a noise of 0 to `width` - 1 dB
// spread evenly over its levels.
Trace noisyFloorWith(int width, std::vector<std::pair<std::size_t, double>> set)
{
    Trace t;
    for (std::size_t i = 0; i < 112; ++i) {
        t.frequencies.push_back(100.0 + 0.1 * static_cast<double>(i));
        t.levels.push_back(-100.0 - static_cast<double>((i * 5) % static_cast<std::size_t>(width)));
    }
    for (const auto& [i, level] : set)
        t.levels[i] = level;
    return t;
}

constexpr double kBelowAll = -std::numeric_limits<double>::infinity();
constexpr double kAboveAll = std::numeric_limits<double>::infinity();
using Index = std::optional<std::size_t>;

} // namespace

TEST(TracePeaks, HighestAndNextPeaksOnKnownTraces)
{
    struct Case {
        std::string name;
        Trace trace;
        Index highest;
        std::vector<std::size_t> standingOut;
    };
    const Case cases[] = {
        { "flat trace", floorWith({}), std::nullopt, {} },
        { "one peak", floorWith({ { 9, -80 }, { 10, -60 }, { 11, -80 } }), 10, { 10 } },
        // Beside a stronger peak, only the one 7 dB above its valley stands out; the one 5 dB above
        // its valley is passed over. Each of the stronger ones looks past the other down to the floor;
        // of the two as high, the left one is the highest.
        { "peaks 5 dB and 7 dB above their valleys",
            floorWith({ { 5, -60 }, { 6, -70 }, { 7, -65 }, { 13, -60 }, { 14, -70 }, { 15, -63 } }), 5,
            { 5, 13, 15 } },
        { "peaks at the edges", floorWith({ { 0, -60 }, { 20, -70 } }), 0, { 0, 20 } },
        // Exactly 6 dB is enough; a flat top is marked at its middle.
        { "6 dB plateau", floorWith({ { 11, -60 }, { 12, -72 }, { 13, -66 }, { 14, -66 }, { 15, -66 } }), 11,
            { 11, 14 } },
        // A shoulder on a stronger peak's flank dips 1 dB towards it: it stands out on one side only.
        // The stronger peak looks past the shoulder down to the floor.
        { "shoulder", floorWith({ { 8, -70 }, { 9, -73 }, { 10, -72 }, { 11, -90 } }), 8, { 8 } },
        // The trace's highest point, but no peak that stands out.
        { "rise at one end only", floorWith({ { 20, -96 } }), std::nullopt, {} },
        // Noise around a deep notch: 10 and 11 dB above the notch, 3 and 4 dB above the floor on
        // their other sides.
        { "noise floor around a notch",
            floorWith({ { 7, -97 }, { 9, -107 }, { 10, -96 }, { 11, -99 }, { 12, -97 } }), std::nullopt, {} },
        // Bumps between deep notches: far above their valleys, but only one of them stands 10 dB
        // above the trace's median, the floor.
        { "bumps between notches just below and at 10 dB above the median",
            floorWith({ { 4, -120 }, { 5, -91 }, { 6, -120 }, { 14, -120 }, { 15, -90 }, { 16, -120 } }), 15,
            { 15 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& f = c.trace.frequencies;
        const auto& l = c.trace.levels;
        EXPECT_EQ(TracePeaks::highest(l), c.highest);
        EXPECT_EQ(TracePeaks::standingOut(l), c.standingOut);
        // Stepping right from below the trace visits every peak in order, then none; left, in reverse.
        std::vector<std::size_t> right, left;
        for (Index next = TracePeaks::nextRight(f, l, kBelowAll); next; next = TracePeaks::nextRight(f, l, f[*next]))
            right.push_back(*next);
        for (Index next = TracePeaks::nextLeft(f, l, kAboveAll); next; next = TracePeaks::nextLeft(f, l, f[*next]))
            left.insert(left.begin(), *next);
        EXPECT_EQ(right, c.standingOut);
        EXPECT_EQ(left, c.standingOut);
    }
}

TEST(TracePeaks, NextPeakIsTheNearestOnThatSideOfAMarkerBetweenPoints)
{
    const Trace t = floorWith({ { 4, -60 }, { 10, -50 }, { 16, -70 } });
    // A marker placed by a click lies between points: 100.52 MHz is between points 10 and 11.
    EXPECT_EQ(TracePeaks::nextRight(t.frequencies, t.levels, 100.52), Index(16));
    EXPECT_EQ(TracePeaks::nextLeft(t.frequencies, t.levels, 100.52), Index(10));
    EXPECT_EQ(TracePeaks::nextLeft(t.frequencies, t.levels, t.frequencies[10]), Index(4));
    EXPECT_EQ(TracePeaks::nextRight(t.frequencies, t.levels, t.frequencies[16]), std::nullopt);
    // A peak that holds a marker (one lying nearer to it than to any other point) is passed over.
    const std::vector<double> markers { 100.51, 100.80 };
    EXPECT_EQ(TracePeaks::nextRight(t.frequencies, t.levels, t.frequencies[4], markers), std::nullopt);
    EXPECT_EQ(TracePeaks::nextLeft(t.frequencies, t.levels, kAboveAll, markers), Index(4));
    EXPECT_EQ(TracePeaks::nextRight(t.frequencies, t.levels, t.frequencies[4], std::vector { 100.51 }), Index(16));
    EXPECT_EQ(TracePeaks::nextRight(t.frequencies, t.levels, t.frequencies[4], std::vector { 100.53 }), Index(10));
    EXPECT_EQ(TracePeaks::nextLeft(t.frequencies, t.levels, kAboveAll, std::vector { 100.83 }), Index(16));
    // Levels beyond the frequencies given are not looked at.
    EXPECT_EQ(TracePeaks::nextRight(std::span(t.frequencies).first(12), t.levels, 100.52), std::nullopt);
    EXPECT_EQ(TracePeaks::highest({}), std::nullopt);
}

// A carrier's highest point moves over its top from sweep to sweep; a marker anywhere on the top
// holds the peak. How deep a dip may be within a top follows the noise of the trace's floor.
TEST(TracePeaks, AMarkerHoldsTheWholeTopOfThePeakItStandsOn)
{
    using Top = TracePeaks::Top;
    // Quiet: a floor of -100..-103 dBm, tops 9 dB deep. Noisy: -100..-113 dBm, tops 19 dB deep.
    constexpr int kQuiet = 4;
    constexpr int kNoisy = 14;
    const std::vector<std::pair<std::size_t, double>> twoCarriers { { 60, -40 }, { 61, -50 }, { 62, -60 },
        { 63, -52 }, { 64, -45 } };
    struct Case {
        std::string name;
        Trace trace;
        std::size_t peak;
        Top top;
    };
    const Case cases[] = {
        { "a carrier's top",
            noisyFloorWith(kQuiet, { { 40, -52 }, { 41, -48 }, { 42, -45 }, { 43, -47 }, { 44, -55 } }), 42,
            { 40, 43 } },
        // A dip of 15 dB parts two carriers over a quiet floor, not over a noisy one, where the lower
        // one's top reaches the higher one (the higher one's top, not as deep, stops short of it).
        { "two carriers over a quiet floor, the higher", noisyFloorWith(kQuiet, twoCarriers), 60,
            { 60, 60 } },
        { "two carriers over a quiet floor, the lower", noisyFloorWith(kQuiet, twoCarriers), 64, { 63, 64 } },
        { "two carriers over a noisy floor, the higher", noisyFloorWith(kNoisy, twoCarriers), 60,
            { 60, 61 } },
        { "two carriers over a noisy floor, the lower", noisyFloorWith(kNoisy, twoCarriers), 64, { 60, 64 } },
        // A plateau whose noise dips 16 dB below its highest point.
        { "a noisy plateau",
            noisyFloorWith(kNoisy,
                { { 30, -72 }, { 31, -75 }, { 32, -70 }, { 33, -86 }, { 34, -74 }, { 35, -79 }, { 36, -71 },
                    { 37, -77 } }),
            32, { 30, 37 } },
        // The floor lies within 19 dB of a weak carrier, but a top never reaches into it.
        { "a weak carrier", noisyFloorWith(kNoisy, { { 89, -95 }, { 90, -84 }, { 91, -97 } }), 90,
            { 89, 90 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(TracePeaks::standingOut(c.trace.levels).empty(), false);
        EXPECT_EQ(TracePeaks::top(c.trace.levels, c.peak), c.top);
    }

    // Held by a marker on any point of its top, or between points nearer to one of them. Over the
    // noisy floor, where the lower carrier's top reaches the higher one, a marker on either holds both.
    const Trace noisy = noisyFloorWith(kNoisy, twoCarriers);
    const auto& f = noisy.frequencies;
    const auto& l = noisy.levels;
    EXPECT_EQ(TracePeaks::highestFree(f, l, std::vector { f[60] }), std::nullopt);
    EXPECT_EQ(TracePeaks::highestFree(f, l, std::vector { f[61] + 0.04 }), std::nullopt);
    EXPECT_EQ(TracePeaks::highestFree(f, l, std::vector { f[64] }), std::nullopt);
    EXPECT_EQ(TracePeaks::highestFree(f, l, std::vector { f[64] + 0.06 }), Index(60));
    EXPECT_EQ(TracePeaks::nextRight(f, l, kBelowAll, std::vector { f[60] }), std::nullopt);
    EXPECT_EQ(TracePeaks::nextLeft(f, l, kAboveAll, std::vector { f[60] - 0.04 }), std::nullopt);
    EXPECT_EQ(TracePeaks::nextLeft(f, l, kAboveAll, std::vector { f[60] - 0.06 }), Index(64));
    // Over the quiet floor each holds its own.
    const Trace quiet = noisyFloorWith(kQuiet, twoCarriers);
    EXPECT_EQ(TracePeaks::highestFree(quiet.frequencies, quiet.levels, std::vector { f[63] }), Index(60));
    EXPECT_EQ(
        TracePeaks::nextRight(quiet.frequencies, quiet.levels, kBelowAll, std::vector { f[60] }), Index(64));
    EXPECT_EQ(TracePeaks::nextRight(quiet.frequencies, quiet.levels, kBelowAll, std::vector { f[60], f[64] }),
        std::nullopt);
    // A marker beyond an end of the trace holds the end point only within half a step of it.
    const Trace edges = floorWith({ { 0, -60 }, { 20, -70 } });
    const auto highestFreeOfEdges = [&](std::vector<double> markers) {
        return TracePeaks::highestFree(edges.frequencies, edges.levels, markers);
    };
    EXPECT_EQ(highestFreeOfEdges({ 99.98 }), Index(20));
    EXPECT_EQ(highestFreeOfEdges({ 99.97 }), Index(0));
    EXPECT_EQ(highestFreeOfEdges({ 100.0, 101.02 }), std::nullopt);
    EXPECT_EQ(highestFreeOfEdges({ 100.0, 101.5 }), Index(20));
}
