#include "DemoTraces.h"
#include "spectrum/TracePeaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace spectrumtest;

namespace {

// A whole scan of `subscans` sweeps of `points` as the demo analyzer makes it from the bundled
// trace, with the noise `random` gives (7 is none).
std::vector<double> demoScan(int64_t subscans, int64_t points, DemoRFExplorer::RandomSource random)
{
    return DemoScans(subscans, points, std::move(random)).scan();
}

std::vector<double> indexes(std::size_t n)
{
    std::vector<double> frequencies(n);
    for (std::size_t i = 0; i < n; ++i)
        frequencies[i] = static_cast<double>(i);
    return frequencies;
}

} // namespace

// The demo's noise raises bumps on its floor some 6 dB above their valleys all along the trace;
// the carriers stand far above them.
TEST(TracePeaksOnDemoTraces, NoPeakNearTheMedianAndEveryClearCarrierFound)
{
    ASSERT_FALSE(bundledAmplitudes().empty());
    struct Scan {
        int64_t subscans;
        int64_t points;
    };
    const Scan scans[] = { { 1, 112 }, { 1, 500 }, { 3, 112 }, { 10, 112 }, { 1, 2000 }, { 1, 5371 } };
    std::mt19937 engine(1);
    for (const Scan& scan : scans) {
        const std::vector<double> clean = demoScan(scan.subscans, scan.points, [] { return 7; });
        const std::vector<Carrier> carriers = clearCarriers(clean);
        ASSERT_FALSE(carriers.empty());
        for (int draw = 0; draw < 5; ++draw) {
            SCOPED_TRACE(std::to_string(scan.subscans) + " sweeps of " + std::to_string(scan.points)
                + " points, noise draw " + std::to_string(draw));
            const std::vector<double> noisy = demoScan(scan.subscans, scan.points,
                [&] { return std::uniform_int_distribution<int>(0, 13)(engine); });
            const std::vector<double> frequencies = indexes(noisy.size());
            const double median = medianOf(noisy);
            const std::vector<std::size_t> peaks = TracePeaks::standingOut(noisy);
            for (const std::size_t p : peaks)
                EXPECT_GE(noisy[p] - median, 8.0) << "peak at point " << p;
            for (const Carrier& c : carriers) {
                const bool found = std::any_of(
                    peaks.begin(), peaks.end(), [&](std::size_t p) { return p + 2 >= c.first && p <= c.last + 2; });
                EXPECT_TRUE(found) << "carrier at point " << c.top << " (" << clean[c.top] << " dBm)";
            }
            // A walk of next peak right and one of next peak left meet the same peaks.
            std::vector<std::size_t> right, left;
            for (auto next = TracePeaks::nextRight(frequencies, noisy, -1.0); next;
                 next = TracePeaks::nextRight(frequencies, noisy, frequencies[*next]))
                right.push_back(*next);
            for (auto next = TracePeaks::nextLeft(frequencies, noisy, static_cast<double>(noisy.size())); next;
                 next = TracePeaks::nextLeft(frequencies, noisy, frequencies[*next]))
                left.insert(left.begin(), *next);
            EXPECT_EQ(right, peaks);
            EXPECT_EQ(left, peaks);
        }
    }
}

// The emulator's floor of -100 dBm with -3..0 dB of noise and a carrier at -40 dBm: the carrier
// is the one peak.
TEST(TracePeaksOnDemoTraces, TheEmulatorsCarrierIsTheOnePeak)
{
    std::mt19937 engine(1);
    std::uniform_int_distribution<int> noise(-3, 0);
    std::vector<double> levels(112);
    for (double& level : levels)
        level = -100 + noise(engine);
    levels[43] = -40;
    EXPECT_EQ(TracePeaks::standingOut(levels), std::vector<std::size_t> { 43 });
}
