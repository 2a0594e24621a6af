/*
 * Feeds the trace chart with whole scans from the demo analyzer and presses the peak-marker items,
 * judging the markers against the same scan drawn without random noise. DemoChart holds the
 * fixture, a noisy DemoScans and the clean levels, and it prepares the scan once on construction.
 * Each scan() call charts one fresh scan sub-scan by sub-scan and returns its median; the marker
 * helpers then read the placed markers back as point indices. sharedTops climbs the clean trace
 * uphill from each marker to tell whether two markers share one carrier's top, and every test
 * expects it to return an empty string.
 */
#include "DemoTraces.h"
#include "SAChartFixture.h"
#include "spectrum/PeakMarkers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>

using namespace spectrumtest;

namespace {

// The trace chart of spectrum analysis fed with whole scans of the demo analyzer, whose points lie
// 0.1 MHz apart from 100 MHz, and the same scan without noise.
class DemoChart {
public:
    // The noisy scans draw noise of 0..13 dB from the engine the test passes in; the clean scan
    // uses a constant noise of 7, so it keeps the same shape without randomness.
    DemoChart(std::int64_t subscans, std::int64_t points, std::mt19937& engine,
        std::vector<int> amplitudes = bundledAmplitudes())
        : m_subscans(subscans)
        , m_noisy(subscans, points, [&engine] { return std::uniform_int_distribution<int>(0, 13)(engine); },
              amplitudes)
        , m_clean(DemoScans(subscans, points, [] { return 7; }, amplitudes).scan())
    {
        // The members are built in the order they are declared, so the fixture already exists when
        // the scan is prepared here.
        m_fixture.manager->prepareChartsForNewScan(scanOf(subscans * points, points, subscans));
    }

    TraceDataSource& trace() { return m_fixture.traceSource(); }
    QString readout() const { return m_fixture.coordinates.text(); }
    const std::vector<double>& clean() const { return m_clean; }

    // A fresh scan; the median of its levels.
    double scan()
    {
        std::vector<double> levels;
        // Sub-scans are charted in index order, each with the total count, so the last one
        // completes the scan.
        for (std::int64_t i = 0; i < m_subscans; ++i) {
            const auto sweep = m_noisy.sweep(i);
            levels.insert(levels.end(), sweep.begin(), sweep.end());
            m_fixture.manager->chartSubscan(subscan(sweep, i, m_subscans));
        }
        return medianOf(levels);
    }

    // The placed markers' points, the oldest first.
    std::vector<std::size_t> markedPoints()
    {
        std::vector<std::size_t> points;
        for (const auto& marker : trace().markers().markersNewestFirst())
            points.insert(points.begin(), static_cast<std::size_t>(std::lround((marker.x() - 100.0) / 0.1)));
        return points;
    }

    // The pairs of markers on one carrier's top. On the trace without noise, a marker is on the top
    // of the peak uphill of it when it stands clear of the floor and within the noise's reach of
    // that peak; two peaks are one where the trace between them never falls 6 dB below the lower.
    std::string sharedTops()
    {
        const auto points = markedPoints();
        // A marker counts as being on a carrier only if the clean trace at its point is at least
        // 10 dB above the clean median.
        const double floor = medianOf(m_clean) + 10;
        const auto peakOf = [&](std::size_t p) -> std::optional<std::size_t> {
            const std::size_t top = uphill(p);
            // The 13 dB limit is the widest gap the 0..13 dB noise can open between a point and
            // its top.
            if (m_clean[p] < floor || m_clean[top] - m_clean[p] > 13)
                return std::nullopt;
            return top;
        };
        std::string shared;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The test checks each pair once, with j before i, and writes a shared pair as " j&i".
            for (std::size_t j = 0; j < i; ++j) {
                const auto a = peakOf(points[i]);
                const auto b = peakOf(points[j]);
                if (!a || !b)
                    continue;
                const auto [first, last] = std::minmax(*a, *b);
                const double lower = std::min(m_clean[first], m_clean[last]);
                // The two tops count as one peak if every level between them, both ends included,
                // stays above the lower top minus 6 dB.
                const bool onePeak = std::all_of(m_clean.begin() + static_cast<std::ptrdiff_t>(first),
                    m_clean.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                    [&](double level) { return level > lower - 6; });
                if (onePeak)
                    shared += " " + std::to_string(points[j]) + "&" + std::to_string(points[i]);
            }
        }
        return shared;
    }

private:
    // Climbs from point p to the higher neighbour until neither neighbour is higher; since the
    // comparisons are strict, the climb stops on a plateau and always ends.
    std::size_t uphill(std::size_t p) const
    {
        for (;;) {
            std::size_t higher = p;
            if (p > 0 && m_clean[p - 1] > m_clean[higher])
                higher = p - 1;
            if (p + 1 < m_clean.size() && m_clean[p + 1] > m_clean[higher])
                higher = p + 1;
            if (higher == p)
                return p;
            p = higher;
        }
    }

    std::int64_t m_subscans;
    SAChartFixture m_fixture;
    DemoScans m_noisy;
    std::vector<double> m_clean;
};

struct Scan {
    std::int64_t subscans;
    std::int64_t points;
};
// Covers one and several sub-scans, and one sweep of 112, 500 and 2000 points.
constexpr Scan kScans[] = { { 1, 112 }, { 3, 112 }, { 10, 112 }, { 1, 500 }, { 1, 2000 } };

std::string nameOf(const Scan& scan)
{
    return std::to_string(scan.subscans) + " sweeps of " + std::to_string(scan.points) + " points";
}

} // namespace

TEST(PeakMarkersOnDemoTraces, HighestPeakMarksEachCarrierOnceAboveTheFloorWhileTheTraceRuns)
{
    // The checks below mean nothing if the bundled demo amplitudes are empty.
    ASSERT_FALSE(bundledAmplitudes().empty());
    std::mt19937 engine(1);
    for (const Scan& s : kScans) {
        SCOPED_TRACE(nameOf(s));
        DemoChart chart(s.subscans, s.points, engine);
        // Each item runs through its own round of 16 presses while the trace keeps running, with
        // markers cleared before each round.
        for (const auto item : { &PeakMarkers::markHighestPeak, &PeakMarkers::markNextPeakRight }) {
            PeakMarkers::removeAllMarkers(chart.trace());
            for (int press = 0; press < 16; ++press) {
                const double median = chart.scan();
                const auto before = chart.markedPoints().size();
                item(chart.trace());
                const auto placed = chart.trace().markers().markersNewestFirst();
                // A press may place nothing (for example when every peak holds a marker); only a
                // press that places a marker is checked, and its marker must stand at least 8 dB
                // above that scan's median.
                if (placed.size() > before) {
                    EXPECT_GE(placed.front().y() - median, 8.0) << "press " << press + 1;
                }
            }
            EXPECT_EQ(chart.sharedTops(), "");
        }
    }
}

TEST(PeakMarkersOnDemoTraces, OnAStoppedTraceHighestPeakGoesDownAndNextPeakFindsEveryStrongCarrier)
{
    std::mt19937 engine(2);
    for (const Scan& s : kScans) {
        SCOPED_TRACE(nameOf(s));
        DemoChart chart(s.subscans, s.points, engine);
        chart.scan();
        auto& trace = chart.trace();
        // Levels are dBm and lie below 0, so the starting value of 0 lets the first marker pass
        // the descending check.
        double previous = 0;
        for (std::size_t press = 1; press <= TraceMarkerSlots::kMarkerSlots; ++press) {
            PeakMarkers::markHighestPeak(trace);
            if (chart.readout() == PeakMarkers::everyPeakMarked)
                break;
            const auto placed = trace.markers().markersNewestFirst();
            ASSERT_EQ(placed.size(), press) << chart.readout().toStdString();
            // On a stopped trace, each press adds exactly one marker, never higher than the one
            // before, until the readout says every peak is marked.
            EXPECT_LE(placed.front().y(), previous) << "press " << press;
            previous = placed.front().y();
        }
        EXPECT_EQ(chart.readout(), PeakMarkers::everyPeakMarked);
        EXPECT_EQ(chart.sharedTops(), "");

        // A walk right from the left end puts a marker on every carrier that stands clear.
        PeakMarkers::removeAllMarkers(trace);
        // The walk right stops once the readout says no peak is left to the right or no peak was
        // found.
        for (int press = 0; press < TraceMarkerSlots::kMarkerSlots; ++press) {
            PeakMarkers::markNextPeakRight(trace);
            if (chart.readout() == PeakMarkers::everyPeakRightMarked
                || chart.readout() == PeakMarkers::noPeakFound)
                break;
        }
        EXPECT_EQ(chart.sharedTops(), "");
        const auto marked = chart.markedPoints();
        for (const Carrier& c : clearCarriers(chart.clean())) {
            const bool found = std::any_of(marked.begin(), marked.end(),
                [&](std::size_t p) { return p + 2 >= c.first && p <= c.last + 2; });
            EXPECT_TRUE(found) << "carrier at point " << c.top;
        }
    }
}

// The demo analyzer replaying a trace of a flat floor: its noise alone.
TEST(PeakMarkersOnDemoTraces, NoiseAloneGetsNoMarker)
{
    std::mt19937 engine(3);
    for (const Scan& s : kScans) {
        SCOPED_TRACE(nameOf(s));
        // Every bundled amplitude is set to -100 dBm, so the scans hold the demo noise alone.
        DemoChart chart(s.subscans, s.points, engine, std::vector<int>(bundledAmplitudes().size(), -100));
        for (int press = 0; press < 4; ++press) {
            chart.scan();
            // After every scan, all three items are pressed, and each one must report that no peak
            // was found.
            for (const auto item : { &PeakMarkers::markHighestPeak, &PeakMarkers::markNextPeakLeft,
                     &PeakMarkers::markNextPeakRight }) {
                item(chart.trace());
                EXPECT_EQ(chart.readout(), PeakMarkers::noPeakFound);
            }
        }
        EXPECT_TRUE(chart.markedPoints().empty());
    }
}
