#include "SAChartFixture.h"
#include "spectrum/PeakMarkers.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace spectrumtest;

namespace {

// 112 points from 100 MHz, 0.1 MHz apart, on a -100 dBm floor: peaks at points 20 (-40 dBm),
// 50 (-70 dBm, 30 dB up) and 80 (-96 dBm: 4 dB up, passed over).
std::vector<std::int64_t> knownPeaks()
{
    auto sweep = flat(112, -100);
    sweep[20] = -40;
    sweep[50] = -70;
    sweep[80] = -96;
    return sweep;
}

// One complete scan of the known peaks on the trace chart.
void scanKnownPeaks(SAChartFixture& f)
{
    f.manager->prepareChartsForNewScan(scanOf(112, 112, 1));
    f.manager->chartSubscan(subscan(knownPeaks(), 0));
}

// The frequencies of the placed markers, the oldest first.
std::vector<double> markedFrequencies(TraceDataSource& ds)
{
    std::vector<double> frequencies;
    for (const auto& marker : ds.markers().markersNewestFirst())
        frequencies.insert(frequencies.begin(), marker.x());
    return frequencies;
}

// Sweeps of three carriers at points 30, 60 and 90 (-45, -55 and -65 dBm), each with a top 5
// points wide whose highest point moves by a point or two from sweep to sweep, on a floor of
// -100 dBm, with fresh noise of -3..0 dB on every point.
class ShiftingCarriers {
public:
    static constexpr std::size_t kCentres[] = { 30, 60, 90 };

    std::vector<std::int64_t> nextSweep()
    {
        static constexpr int kShifts[] = { 0, 1, -1, 0, 1, 1, -1, 0, -1, 1 };
        static constexpr std::int64_t kShape[] = { -5, -2, 0, -1, -4 };
        const int shift = kShifts[m_sweeps++ % std::size(kShifts)];
        std::vector<std::int64_t> sweep(112);
        for (auto& level : sweep)
            level = -100 - noise();
        for (std::size_t c = 0; c < std::size(kCentres); ++c)
            for (int k = 0; k < 5; ++k)
                sweep[static_cast<std::size_t>(static_cast<int>(kCentres[c]) + shift + k - 2)]
                    = -45 - 10 * static_cast<std::int64_t>(c) + kShape[k] - noise();
        return sweep;
    }

    // The carrier whose points reach within a point of `frequency` (one of kCentres); none for
    // the floor.
    static std::optional<std::size_t> carrierAt(double frequency)
    {
        const double point = (frequency - 100.0) / 0.1;
        for (const std::size_t centre : kCentres)
            if (std::abs(point - static_cast<double>(centre)) <= 5.0)
                return centre;
        return std::nullopt;
    }

private:
    std::int64_t noise() { return static_cast<std::int64_t>(m_engine() % 4); }

    std::minstd_rand m_engine { 7 };
    std::size_t m_sweeps = 0;
};

// How many markers stand on each carrier; a marker on the floor counts at 0.
std::map<std::size_t, int> markersPerCarrier(TraceDataSource& ds)
{
    std::map<std::size_t, int> count;
    for (const double frequency : markedFrequencies(ds))
        ++count[ShiftingCarriers::carrierAt(frequency).value_or(0)];
    return count;
}

} // namespace

TEST(PeakMarkers, AMarkerHoldsACarrierWhoseTopMovesFromSweepToSweep)
{
    SAChartFixture f;
    auto& ds = f.traceSource();
    f.manager->prepareChartsForNewScan(scanOf(112, 112, 1));
    ShiftingCarriers carriers;
    const auto sweep = [&] { f.manager->chartSubscan(subscan(carriers.nextSweep(), 0)); };

    // Pressed again and again while the scan runs, highest first, one marker a carrier.
    for (int press = 0; press < 16; ++press) {
        SCOPED_TRACE("press " + std::to_string(press + 1));
        sweep();
        PeakMarkers::markHighestPeak(ds);
        for (const auto& [carrier, markers] : markersPerCarrier(ds))
            EXPECT_EQ(markers, 1) << "carrier at point " << carrier;
    }
    std::vector<std::optional<std::size_t>> order;
    for (const double frequency : markedFrequencies(ds))
        order.push_back(ShiftingCarriers::carrierAt(frequency));
    EXPECT_EQ(order, (std::vector<std::optional<std::size_t>> { 30, 60, 90 }));
    EXPECT_EQ(f.coordinates.text(), PeakMarkers::everyPeakMarked);
    sweep();
    PeakMarkers::markNextPeakLeft(ds);
    EXPECT_EQ(f.coordinates.text(), PeakMarkers::everyPeakLeftMarked);

    // The next-peak items hold the same way: a walk right from the left end meets each carrier once.
    PeakMarkers::removeAllMarkers(ds);
    for (int press = 0; press < 6; ++press) {
        sweep();
        PeakMarkers::markNextPeakRight(ds);
    }
    EXPECT_EQ(markersPerCarrier(ds), (std::map<std::size_t, int> { { 30, 1 }, { 60, 1 }, { 90, 1 } }));
    PeakMarkers::removeAllMarkers(ds);
    for (int press = 0; press < 6; ++press) {
        sweep();
        PeakMarkers::markNextPeakLeft(ds);
    }
    EXPECT_EQ(markersPerCarrier(ds), (std::map<std::size_t, int> { { 30, 1 }, { 60, 1 }, { 90, 1 } }));
}

TEST(PeakMarkers, HighestPeakGoesDownThePeaksThatStandOutHighestFirst)
{
    SAChartFixture f;
    auto& ds = f.traceSource();
    f.manager->prepareChartsForNewScan(scanOf(112, 112, 1));
    // The next highest after the first is neither its nearest, nor the leftmost, nor the lowest
    // of the peaks left; the bump at point 100 stands 4 dB above the floor, no peak.
    auto sweep = flat(112, -100);
    sweep[20] = -62;
    sweep[50] = -40;
    sweep[70] = -70;
    sweep[90] = -55;
    sweep[100] = -96;
    f.manager->chartSubscan(subscan(sweep, 0));

    for (int press = 0; press < 4; ++press)
        PeakMarkers::markHighestPeak(ds);
    EXPECT_EQ(markedFrequencies(ds), (std::vector { 105.0, 109.0, 102.0, 107.0 }));
    PeakMarkers::markHighestPeak(ds);
    EXPECT_EQ(placedMarkers(ds).size(), 4u);
    EXPECT_EQ(f.coordinates.text(), PeakMarkers::everyPeakMarked);
}

// The emulator with no carrier: a floor of -100 dBm with -3..0 dB of noise, its highest points
// on the floor.
TEST(PeakMarkers, NoPeakItemMarksATraceOfNoiseAlone)
{
    SAChartFixture f;
    auto& ds = f.traceSource();
    f.manager->prepareChartsForNewScan(scanOf(112, 112, 1));
    std::vector<std::int64_t> noise(112);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = -100 - static_cast<std::int64_t>((i * 7) % 4);
    f.manager->chartSubscan(subscan(noise, 0));

    for (const auto item : { &PeakMarkers::markHighestPeak, &PeakMarkers::markHighestPeak,
             &PeakMarkers::markNextPeakLeft, &PeakMarkers::markNextPeakRight }) {
        f.coordinates.clear();
        item(ds);
        EXPECT_TRUE(placedMarkers(ds).empty());
        EXPECT_EQ(f.coordinates.text(), PeakMarkers::noPeakFound);
    }
}

TEST(PeakMarkers, MenuItemsPlaceMarkersOnPeaksAsClicksWouldAndShowTheDifference)
{
    SAChartFixture f;
    auto& ds = f.traceSource();
    scanKnownPeaks(f);

    PeakMarkers::markHighestPeak(ds);
    auto placed = placedMarkers(ds);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_DOUBLE_EQ(placed[0].x(), 102.0);
    EXPECT_EQ(placed[0].y(), -40.0);
    EXPECT_EQ(tooltipText(ds.markerSeries()->point(0)), "102.00 MHz, -40 dBm");

    PeakMarkers::markNextPeakRight(ds);
    ASSERT_EQ(placedMarkers(ds).size(), 2u);
    EXPECT_EQ(tooltipText(ds.markerSeries()->point(1)), "105.00 MHz, -70 dBm");
    // The newest marker less the one before.
    EXPECT_EQ(f.coordinates.text(), "Δ 3.00 MHz, -30 dB");
    // Past the last peak that stands out: nothing placed, and the field says so.
    PeakMarkers::markNextPeakRight(ds);
    EXPECT_EQ(placedMarkers(ds).size(), 2u);
    EXPECT_EQ(f.coordinates.text(), PeakMarkers::noPeakFound);
    // The one peak left of the newest marker holds a marker already: it is passed over, and the
    // field says why nothing was placed.
    f.coordinates.clear();
    PeakMarkers::markNextPeakLeft(ds);
    EXPECT_EQ(placedMarkers(ds).size(), 2u);
    EXPECT_EQ(f.coordinates.text(), "Every peak to the left holds a marker");

    // Removing the marker in slot 0 frees it; the next marker goes there and is the newest,
    // though in the lowest slot.
    ASSERT_TRUE(ds.markers().removeNearbyMarker(102.0, -40.0));
    PeakMarkers::markNextPeakLeft(ds);
    EXPECT_EQ(tooltipText(ds.markerSeries()->point(0)), "102.00 MHz, -40 dBm");
    const auto newest = ds.markers().markersNewestFirst();
    ASSERT_EQ(newest.size(), 2u);
    EXPECT_DOUBLE_EQ(newest[0].x(), 102.0);
    EXPECT_DOUBLE_EQ(newest[1].x(), 105.0);
    EXPECT_EQ(f.coordinates.text(), "Δ -3.00 MHz, 30 dB");

    // Removing the markers leaves the last coordinates the field gave, not a difference of markers
    // that are gone.
    PeakMarkers::removeAllMarkers(ds);
    EXPECT_TRUE(placedMarkers(ds).empty());
    EXPECT_EQ(f.coordinates.text(), "102.00 MHz, -40 dBm    ");
    // Without a marker the next peak right is the first from the left end, and left from the right end.
    PeakMarkers::markNextPeakRight(ds);
    EXPECT_DOUBLE_EQ(ds.markers().markersNewestFirst().at(0).x(), 102.0);
    PeakMarkers::removeAllMarkers(ds);
    PeakMarkers::markNextPeakLeft(ds);
    EXPECT_DOUBLE_EQ(ds.markers().markersNewestFirst().at(0).x(), 105.0);
}

TEST(PeakMarkers, NoItemPutsASecondMarkerOnAPoint)
{
    SAChartFixture f;
    auto& ds = f.traceSource();
    scanKnownPeaks(f);

    // The highest point holds a marker: the next highest peak gets one, then none is left.
    PeakMarkers::markHighestPeak(ds);
    PeakMarkers::markHighestPeak(ds);
    EXPECT_EQ(f.coordinates.text(), "Δ 3.00 MHz, -30 dB");
    PeakMarkers::markHighestPeak(ds);
    auto placed = placedMarkers(ds);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_DOUBLE_EQ(placed[0].x(), 102.0);
    EXPECT_DOUBLE_EQ(placed[1].x(), 105.0);
    EXPECT_EQ(f.coordinates.text(), "Every peak holds a marker");
    // Right of the newest marker there is no peak at all.
    PeakMarkers::markNextPeakRight(ds);
    EXPECT_EQ(f.coordinates.text(), PeakMarkers::noPeakFound);

    // A click's marker between points holds the point it lies nearest to; the highest point taken
    // so, the item passes over it.
    PeakMarkers::removeAllMarkers(ds);
    ds.markers().placeMarker(102.04, -45.0);
    PeakMarkers::markHighestPeak(ds);
    ASSERT_EQ(placedMarkers(ds).size(), 2u);
    EXPECT_DOUBLE_EQ(ds.markers().markersNewestFirst().at(0).x(), 105.0);
    // Right of the newest marker every peak holds one.
    ds.markers().placeMarker(101.0, -100.0);
    PeakMarkers::markNextPeakRight(ds);
    EXPECT_EQ(placedMarkers(ds).size(), 3u);
    EXPECT_EQ(f.coordinates.text(), "Every peak to the right holds a marker");
}

TEST(PeakMarkers, APeakItemThatPlacesAMarkerWritesItsCoordinatesOverAMessageThatNoLongerHolds)
{
    SAChartFixture f;
    auto& ds = f.traceSource();
    scanKnownPeaks(f);
    using Item = void (*)(TraceDataSource&);
    chartkit::PointState placedBefore {};
    for (const Item item : { &PeakMarkers::markHighestPeak, &PeakMarkers::markNextPeakLeft,
             &PeakMarkers::markNextPeakRight }) {
        PeakMarkers::markHighestPeak(ds);
        const QString firstPlaced = f.coordinates.text();
        PeakMarkers::markHighestPeak(ds);
        PeakMarkers::markHighestPeak(ds);
        ASSERT_EQ(f.coordinates.text(), PeakMarkers::everyPeakMarked);
        // Removing the markers withdraws the message, which no longer holds, and leaves the last
        // coordinates; the next marker placed writes where it stands.
        PeakMarkers::removeAllMarkers(ds);
        ASSERT_EQ(f.coordinates.text(), firstPlaced);
        item(ds);
        const auto placed = ds.markers().markersNewestFirst();
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(f.coordinates.text(), TraceCursor::coordinatesText(placed[0].x(), placed[0].y()));
        PeakMarkers::removeAllMarkers(ds);
        placedBefore = placed[0];
    }
    EXPECT_EQ(TraceCursor::coordinatesText(102.0, -40.0), "102.00 MHz, -40 dBm    ");

    // So after a full set of markers.
    for (int i = 0; i < TraceMarkerSlots::kMarkerSlots; ++i)
        ASSERT_TRUE(ds.markers().placeMarker(120.0 + i * 0.1, -110.0));
    PeakMarkers::markHighestPeak(ds);
    ASSERT_EQ(f.coordinates.text(), TraceMarkerSlots::allMarkersInUse);
    PeakMarkers::removeAllMarkers(ds);
    EXPECT_EQ(f.coordinates.text(), TraceCursor::coordinatesText(placedBefore.x(), placedBefore.y()));
    PeakMarkers::markNextPeakRight(ds);
    EXPECT_EQ(f.coordinates.text(), "102.00 MHz, -40 dBm    ");
    // A second marker gives the difference, as before.
    PeakMarkers::markNextPeakRight(ds);
    EXPECT_EQ(f.coordinates.text(), "Δ 3.00 MHz, -30 dB");
}

TEST(PeakMarkers, TheCursorWritesItsCoordinatesWhateverTheMarkersAndOnlyThePeakItemsTheDifference)
{
    SAChartFixture f;
    auto& ds = f.traceSource();
    scanKnownPeaks(f);
    auto& hairs = *ds.crosshair();
    auto moveTo = [&](double x, double y) {
        hairs.setXHairValue(x);
        hairs.setYHairValue(y);
        ds.cursor().crosshairDidMove(hairs);
    };
    // A click is a move that ends where it began.
    auto clickAt = [&](double x, double y) {
        ds.cursor().crosshairDidBeginMoving(hairs);
        moveTo(x, y);
        ds.cursor().crosshairDidEndMoving(hairs);
    };

    clickAt(101.0, -90.0);
    EXPECT_EQ(f.coordinates.text(), "101.00 MHz, -90 dBm    ");
    clickAt(103.0, -80.4);
    ASSERT_EQ(placedMarkers(ds).size(), 2u);
    EXPECT_EQ(f.coordinates.text(), "103.00 MHz, -80 dBm    ");

    PeakMarkers::markNextPeakRight(ds);
    ASSERT_EQ(placedMarkers(ds).size(), 3u);
    EXPECT_EQ(f.coordinates.text(), "Δ 2.00 MHz, 10 dB");
    moveTo(104.5, -60.2);
    EXPECT_EQ(f.coordinates.text(), "104.50 MHz, -60 dBm    ");

    // A click that removes a marker, three standing, also leaves the coordinates.
    clickAt(103.0, -80.0);
    EXPECT_EQ(placedMarkers(ds).size(), 2u);
    EXPECT_EQ(f.coordinates.text(), "103.00 MHz, -80 dBm    ");
}

TEST(PeakMarkers, TheLiveTraceServesUntilAScanIsCompleteAndAFullSetPlacesNothing)
{
    SAChartFixture f;
    auto& ds = f.traceSource();
    // Three sub-scans of 40 points: after the first, only the live trace holds data.
    f.manager->prepareChartsForNewScan(scanOf(120, 40, 3));
    auto first = flat(40, -100);
    first[10] = -55;
    f.manager->chartSubscan(subscan(first, 0, 3));
    PeakMarkers::markHighestPeak(ds);
    ASSERT_EQ(placedMarkers(ds).size(), 1u);
    EXPECT_DOUBLE_EQ(placedMarkers(ds)[0].x(), 101.0);

    // Once the scan is complete its trace serves, though the live one starts again.
    f.manager->chartSubscan(subscan(flat(40, -100), 1, 3));
    auto last = flat(40, -100);
    last[30] = -50;
    f.manager->chartSubscan(subscan(last, 2, 3));
    PeakMarkers::removeAllMarkers(ds);
    PeakMarkers::markHighestPeak(ds);
    EXPECT_DOUBLE_EQ(placedMarkers(ds).at(0).x(), 111.0);

    // A flat trace has no peak.
    f.manager->prepareChartsForNewScan(scanOf(112, 112, 1));
    f.manager->chartSubscan(subscan(flat(112, -90), 0));
    PeakMarkers::markHighestPeak(ds);
    EXPECT_TRUE(placedMarkers(ds).empty());
    EXPECT_EQ(f.coordinates.text(), PeakMarkers::noPeakFound);

    // Every slot taken: nothing moves, and the field says so.
    f.manager->chartSubscan(subscan(knownPeaks(), 0));
    for (int i = 0; i < TraceMarkerSlots::kMarkerSlots; ++i)
        ASSERT_TRUE(ds.markers().placeMarker(120.0 + i * 0.1, -110.0));
    const auto before = ds.markerSeries()->states();
    PeakMarkers::markHighestPeak(ds);
    EXPECT_EQ(ds.markerSeries()->states(), before);
    EXPECT_EQ(f.coordinates.text(), TraceMarkerSlots::allMarkersInUse);
}
