#include "device/DemoRFExplorer.h"
#include "spectrum/TracePeaks.h"
#include "support/ManualTimer.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// The bundled trace's amplitudes, the second number of each line.
std::vector<int> bundledAmplitudes()
{
    QFile file(QStringLiteral(":/demoTrace1.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<int> amplitudes;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split(',');
        if (fields.size() == 2)
            amplitudes.push_back(fields[1].toInt());
    }
    return amplitudes;
}

// A whole scan of `subscans` sweeps of `points` as the demo analyzer makes it from the bundled
// trace, with the noise `random` gives (7 is none).
std::vector<double> demoScan(int64_t subscans, int64_t points, DemoRFExplorer::RandomSource random)
{
    ManualTimerFactory timers;
    const std::vector<int> amplitudes = bundledAmplitudes();
    DemoRFExplorer analyzer([&](std::function<void()> tick) { return timers.make(std::move(tick)); },
        [&](QObject*, std::function<void(std::vector<int>)> loaded) { loaded(amplitudes); }, std::move(random));
    analyzer.start(subscans, points);
    std::vector<double> levels;
    for (int64_t i = 0; i < subscans; ++i)
        for (const int64_t level : analyzer.makeSweep(i))
            levels.push_back(static_cast<double>(level));
    return levels;
}

double medianOf(std::vector<double> levels)
{
    std::sort(levels.begin(), levels.end());
    const std::size_t n = levels.size();
    return n % 2 == 1 ? levels[n / 2] : (levels[n / 2 - 1] + levels[n / 2]) / 2;
}

// Points of a clean trace whose top noise of -7..+6 dB may move: for each carrier standing 20 dB
// above the median and 20 dB above the higher of its neighbouring minima, away from the trace's
// ends, the span between those minima of levels within 13 dB of its top.
struct Carrier {
    std::size_t top;
    std::size_t first;
    std::size_t last;
};

std::vector<Carrier> clearCarriers(const std::vector<double>& clean)
{
    const double median = medianOf(clean);
    const std::size_t n = clean.size();
    std::vector<Carrier> carriers;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double top = clean[i];
        // The first of a run of equal levels, higher than both neighbours of the run.
        std::size_t j = i;
        while (j + 1 < n && clean[j + 1] == top)
            ++j;
        if (clean[i - 1] >= top || j + 1 >= n || clean[j + 1] >= top || top - median < 20) {
            i = j;
            continue;
        }
        std::size_t left = i - 1;
        std::size_t leftMinimum = left;
        while (left > 0 && clean[left - 1] <= top) {
            --left;
            if (clean[left] < clean[leftMinimum])
                leftMinimum = left;
        }
        std::size_t right = j + 1;
        std::size_t rightMinimum = right;
        while (right + 1 < n && clean[right + 1] <= top) {
            ++right;
            if (clean[right] < clean[rightMinimum])
                rightMinimum = right;
        }
        const bool cut = left == 0 || right + 1 == n;
        if (!cut && top - std::max(clean[leftMinimum], clean[rightMinimum]) >= 20) {
            Carrier c { i + (j - i) / 2, j, i };
            for (std::size_t k = leftMinimum; k <= rightMinimum; ++k) {
                if (clean[k] >= top - 13) {
                    c.first = std::min(c.first, k);
                    c.last = std::max(c.last, k);
                }
            }
            carriers.push_back(c);
        }
        i = j;
    }
    return carriers;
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
