/*
 * Checks how a monitored item's reading is taken from one complete scan. A frequency takes the
 * strongest point in a window around it, and a band takes the strongest point from its start to
 * its stop; both read only when they lie inside the scanned range. Measured builds a scan whose
 * amplitudes rise with the point index, so the strongest point of any window is its
 * highest-numbered one. Each expected at(k) therefore names the last point the window takes, and
 * every case that finds no point expects -120.
 */
#include "MonitoringTestSupport.h"
#include "monitoring/MonitoredItemMeasurement.h"

#include <gtest/gtest.h>
#include <limits>

using namespace monitoringtest;

namespace {

// A complete scan of `points` points whose amplitude at point i is -110 + i, and its measurement.
struct Measured {
    // The measurement is initialised from *scan, so scan must stay declared before it for this to
    // work.
    Measured(std::int64_t points, std::uint64_t startHz, std::uint64_t stepHz)
        : scan([&] {
            auto s = scanOf(points, startHz, stepHz);
            s->addSubscan(subscan(ramp(static_cast<std::size_t>(points))));
            return s;
        }())
        , measurement(*scan)
    {
    }
    std::shared_ptr<ScanProperties> scan;
    MonitoredItemMeasurement measurement;
};

// Ramp value of a point: point 0 reads -110 and point 39 reads -71.
std::int64_t at(std::int64_t point)
{
    return -110 + point;
}

struct FrequencyCase {
    const char* name;
    std::uint64_t startHz;
    std::uint64_t stepHz;
    std::uint64_t itemHz;
    std::int64_t expected;
};

// Near the top edge the window is clipped to the grid: 110 MHz is in range, but the nearest point
// at 109.75 MHz is more than w away, so it reads -120, while 109.875 MHz, exactly w past it, still
// reads point 39.
TEST(MonitoredItemMeasurement, AFrequencyReadsTheStrongestPointOfItsWindow)
{
    // 40 points; the 250 kHz scan runs from 100 MHz to 109.75 MHz (stop 110 MHz).
    const FrequencyCase cases[] = { FrequencyCase { "half a step above a point", 100'000'000, 250'000, 100'125'000, at(1) },
        FrequencyCase { "between two points", 100'000'000, 250'000, 100'100'000, at(1) },
        FrequencyCase { "exactly on a point takes the next one too", 100'000'000, 250'000, 100'250'000, at(2) },
        FrequencyCase { "1 Hz below the start", 100'000'000, 250'000, 99'999'999, -120 },
        FrequencyCase { "1 Hz above the stop", 100'000'000, 250'000, 110'000'001, -120 },
        // The grid ends a step short of the stop: a window reaching past the last point ends there.
        FrequencyCase { "at the stop, more than w past the last point", 100'000'000, 250'000, 110'000'000, -120 },
        FrequencyCase { "on the last point", 100'000'000, 250'000, 109'750'000, at(39) },
        FrequencyCase { "w past the last point", 100'000'000, 250'000, 109'875'000, at(39) },
        FrequencyCase { "w + 1 Hz past the last point", 100'000'000, 250'000, 109'875'001, -120 },
        FrequencyCase { "on the second-last point", 100'000'000, 250'000, 109'500'000, at(39) },
        FrequencyCase { "small step: half-width 937 Hz", 100'000'000, 1'000, 100'005'000, at(6) },
        FrequencyCase { "odd step: both edges on one point", 100'000'000, 2'001, 100'001'001, -120 },
        FrequencyCase { "real 250 kHz plan, window from a point to the next", 100'000'000, 252'232,
            100'000'000 + 5 * 252'232 + 126'116, at(6) },
        FrequencyCase { "within half a step of 0 Hz does not wrap", 0, 250'000, 100'000, at(1) } };
    // Each case gets a fresh 40-point scan because start and step differ between cases; the name
    // is printed with any failure.
    for (const auto& c : cases)
        EXPECT_EQ(Measured(40, c.startHz, c.stepHz).measurement.amplitudeAtFrequency(c.itemHz), c.expected) << c.name;
}

struct BandCase {
    const char* name;
    std::uint64_t startHz;
    std::uint64_t stopHz;
    std::int64_t expected;
};

TEST(MonitoredItemMeasurement, ABandReadsTheStrongestPointWhenWhollyInsideTheScan)
{
    // A band reads -120 when it starts below 100 MHz or ends above 110 MHz, when start is not
    // below stop, or when no point lies between its edges; it may run past the last point up to
    // the stop.
    const BandCase cases[] = { BandCase { "three points", 100'000'000, 100'500'000, at(2) },
        BandCase { "between two points", 100'010'000, 100'200'000, -120 },
        BandCase { "start equals stop", 100'250'000, 100'250'000, -120 },
        BandCase { "start above stop", 100'500'000, 100'000'000, -120 },
        BandCase { "ends on the last point", 109'500'000, 109'750'000, at(39) },
        BandCase { "reaches past the last point to the stop", 109'500'000, 110'000'000, at(39) },
        BandCase { "one point: the last, then past it", 109'750'000, 110'000'000, at(39) },
        BandCase { "wholly past the last point", 109'750'001, 110'000'000, -120 },
        BandCase { "reaches 1 Hz past the stop", 100'000'000, 110'000'001, -120 },
        BandCase { "starts 1 Hz below the start", 99'999'999, 100'500'000, -120 } };
    const Measured scan(40, 100'000'000, 250'000);
    for (const auto& c : cases)
        EXPECT_EQ(scan.measurement.amplitudeInBand(c.startHz, c.stopHz), c.expected) << c.name;
}

TEST(MonitoredItemMeasurement, AScanShorterThanItsGridReadsNothingBeyondItsEnd)
{
    // Two sub-scans of 20 points planned; the second never came, then one whole cycle ended
    // short: the stitched scan has 20 amplitudes for a 40-point grid.
    const std::vector<std::uint64_t> grid = [] {
        std::vector<std::uint64_t> f;
        for (std::uint64_t i = 0; i < 40; ++i)
            f.push_back(100'000'000 + i * 250'000);
        return f;
    }();
    // Built from a range, a step, a 40-entry frequency grid and only 20 amplitudes, so points 20
    // to 39 have frequencies but no readings.
    const MonitoredItemMeasurement scan(100'000'000, 110'000'000, 250'000, grid, ramp(20));
    EXPECT_EQ(scan.amplitudeAtFrequency(100'250'000), at(2));
    EXPECT_EQ(scan.amplitudeAtFrequency(104'500'000), at(19)); // points 18 and 19: the last ones there
    // 104.75 MHz is point 19, and its window also takes point 20, which has no amplitude, so the
    // whole reading falls to -120.
    EXPECT_EQ(scan.amplitudeAtFrequency(104'750'000), -120); // point 20 is missing
    // A band that reaches into the points without amplitudes also reads -120 as a whole, as at 105
    // MHz, one point past the last reading.
    EXPECT_EQ(scan.amplitudeInBand(100'000'000, 109'000'000), -120);
    EXPECT_EQ(scan.amplitudeInBand(100'000'000, 104'750'000), at(19)); // ends on the last point there
    EXPECT_EQ(scan.amplitudeInBand(100'000'000, 105'000'000), -120);

    // Before the first complete scan there is nothing at all.
    const auto empty = scanOf(40);
    // With no sub-scan added the scan has no amplitudes yet.
    EXPECT_EQ(MonitoredItemMeasurement(*empty).amplitudeAtFrequency(100'250'000), -120);
}

TEST(MonitoredItemMeasurement, FrequenciesAtTheTopOfTheRangeDoNotWrap)
{
    // The only grid point lies 1000 Hz below the largest 64-bit frequency, so adding half a step
    // to it would pass the top of the range.
    const std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    const std::vector<std::uint64_t> grid { top - 1000 };
    const MonitoredItemMeasurement scan(top - 1000, top, 250'000, grid, { -50 });
    // Within half a step of the only point.
    EXPECT_EQ(scan.amplitudeAtFrequency(top), -50);
    EXPECT_EQ(scan.amplitudeInBand(top - 1000, top), -50);
    const std::vector<std::uint64_t> fartherGrid { top - 200'000 };
    const MonitoredItemMeasurement farther(top - 200'000, top, 250'000, fartherGrid, { -50 });
    // 200 kHz away is more than half of the 250 kHz step, so nothing is read.
    EXPECT_EQ(farther.amplitudeAtFrequency(top), -120);
}

} // namespace
