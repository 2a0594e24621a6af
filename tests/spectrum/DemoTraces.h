#pragma once

#include "device/DemoRFExplorer.h"
#include "support/ManualTimer.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace spectrumtest {

// The bundled trace's amplitudes, the second number of each line.
inline std::vector<int> bundledAmplitudes()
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

// The sweeps of whole scans of `subscans` sweeps of `points`, as the demo analyzer makes them
// from `amplitudes` (the bundled trace by default), with the noise `random` gives (7 is none).
class DemoScans {
public:
    DemoScans(std::int64_t subscans, std::int64_t points, DemoRFExplorer::RandomSource random,
        std::vector<int> amplitudes = bundledAmplitudes())
        : m_subscans(subscans)
        , m_analyzer([this](std::function<void()> tick) { return m_timers.make(std::move(tick)); },
              [amplitudes](QObject*, std::function<void(std::vector<int>)> loaded) { loaded(amplitudes); },
              std::move(random))
    {
        m_analyzer.start(subscans, points);
    }

    std::vector<std::int64_t> sweep(std::int64_t subscan) { return m_analyzer.makeSweep(subscan); }

    // A whole scan, the sweeps one after the other.
    std::vector<double> scan()
    {
        std::vector<double> levels;
        for (std::int64_t i = 0; i < m_subscans; ++i)
            for (const std::int64_t level : sweep(i))
                levels.push_back(static_cast<double>(level));
        return levels;
    }

private:
    std::int64_t m_subscans;
    ManualTimerFactory m_timers;
    DemoRFExplorer m_analyzer;
};

inline double medianOf(std::vector<double> levels)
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

inline std::vector<Carrier> clearCarriers(const std::vector<double>& clean)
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

} // namespace spectrumtest
