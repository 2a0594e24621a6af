/*
 * Tests which marker slot a click position removes and that a full set of slots ignores another
 * marker. Each removal case starts a new scan, so the marker always goes into slot 0.
 */
#include "SAChartFixture.h"

#include <gtest/gtest.h>

using namespace spectrumtest;

TEST(TraceMarkerSlots, RemovalRectangleIsOneSeventiethOfTheVisibleRangeInDoubles)
{
    // 2401.5–2495.7 MHz with a top of −20 dBm: 94.2/70 MHz wide, 100/70 dB high.
    SAChartFixture f(2'401'500'000, 2'495'700'000, 112, -70, -20);
    auto& ds = f.traceSource();
    // w = 94.2/70 ≈ 1.346 MHz and h = 100/70 ≈ 1.429 dB. A marker is removed when the offset lies
    // within half of each, so offsets of 0.6 and −0.7 dB (half of h is about 0.714) are inside.
    const double w = (2495.7 - 2401.5) / 70.0, h = 100.0 / 70.0;
    struct Case {
        double dx, dy;
        bool removed;
    };
    const Case cases[] = {
        { 0, 0, true },
        { w / 2 - 1e-9, 0, true },
        { -w / 2 + 1e-9, 0, true },
        { w / 2 + 1e-6, 0, false },
        { -w / 2 - 1e-6, 0, false },
        { 0, 0.6, true }, // inside only because h is not cut to a whole number
        { 0, -0.7, true },
        { 0, h / 2 + 1e-6, false },
        { 0.6, 0.6, true },
    };
    for (const auto& c : cases) {
        f.manager->prepareChartsForNewScan(
            std::make_shared<ScanProperties>(2'401'500'000, 2'495'700'000, 94'200'000, 112, 1));
        ds.markers().updateMarker(ds.markerSeries()->point(0), 2450.0, -60.0);
        EXPECT_EQ(ds.markers().removeNearbyMarker(2450.0 + c.dx, -60.0 + c.dy), c.removed) << c.dx << ", " << c.dy;
    }

    // Two markers inside: the earlier slot goes.
    ds.markers().updateMarker(ds.markerSeries()->point(4), 2450.0, -60.0);
    ds.markers().updateMarker(ds.markerSeries()->point(7), 2450.1, -60.1);
    // The midpoint is inside both markers' rectangles, so only the lower slot, 4, is freed.
    EXPECT_TRUE(ds.markers().removeNearbyMarker(2450.05, -60.05));
    EXPECT_EQ(ds.markerSeries()->point(4).state().y(), TraceMarkerSlots::kFreeMarkerY);
    EXPECT_EQ(ds.markerSeries()->point(7).state().y(), -60.1);
}

TEST(TraceMarkerSlots, AHundredAndFirstMarkerIsNotPlaced)
{
    SAChartFixture f;
    auto& ds = f.traceSource();
    for (int i = 0; i < 100; ++i) {
        // Spacing of 0.99 MHz with levels alternating between −100 and −60 keeps each new marker
        // clear of the earlier ones, so every move adds a marker.
        ds.crosshair()->setXHairValue(100.5 + i * 0.99);
        ds.crosshair()->setYHairValue(-100.0 + (i % 2) * 40);
        ds.cursor().crosshairDidEndMoving(*ds.crosshair());
    }
    ASSERT_EQ(placedMarkers(ds).size(), 100u);
    const auto before = ds.markerSeries()->states();
    ds.crosshair()->setXHairValue(150.2);
    ds.crosshair()->setYHairValue(-30.0); // hits no marker
    ds.cursor().crosshairDidEndMoving(*ds.crosshair());
    // With all 100 slots in use, the extra move changes no marker state.
    EXPECT_EQ(ds.markerSeries()->states(), before);
}

