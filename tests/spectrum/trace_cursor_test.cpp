#include "SAChartFixture.h"

#include <gtest/gtest.h>

using namespace spectrumtest;

namespace {

// One sub-scan over the fixture's 100–200 MHz.
std::shared_ptr<ScanProperties> fullRange()
{
    return std::make_shared<ScanProperties>(100'000'000, 200'000'000, 100'000'000, 112, 1);
}

} // namespace

TEST(TraceCursor, CoordinatesAndMarkerTooltipTexts)
{
    EXPECT_EQ(TraceCursor::coordinatesText(433.926, -71.8), "433.93 MHz, -71 dBm    ");
    EXPECT_EQ(TraceCursor::coordinatesText(2400.0, -0.4), "2400.00 MHz, 0 dBm    ");
    const auto tooltip = TraceMarkerSlots::createMarkerTooltip(433.926, -71);
    EXPECT_EQ(tooltip->text(), "433.93 MHz, -71 dBm");
    EXPECT_TRUE(tooltip->isVisible());
    EXPECT_EQ(tooltip->style().textColor, QColor(Qt::white));
    EXPECT_EQ(tooltip->style().borderColor.alpha(), 0);
    EXPECT_DOUBLE_EQ(tooltip->style().background.opacity(), 0.2);

    // A marker is placed exactly where the move ended, not snapped to the trace.
    SAChartFixture f;
    auto& ds = f.traceSource();
    ds.crosshair()->setXHairValue(133.926);
    ds.crosshair()->setYHairValue(-71.8);
    ds.cursor().crosshairDidEndMoving(*ds.crosshair());
    const auto marker = ds.markerSeries()->point(0);
    EXPECT_EQ(marker.state().x(), 133.926);
    EXPECT_EQ(marker.state().y(), -71.8);
    EXPECT_EQ(tooltipText(marker), "133.93 MHz, -71 dBm");
    EXPECT_EQ(f.coordinates.text(), "133.93 MHz, -71 dBm    ");
}

TEST(TraceCursor, ClicksToggleMarkersAndShowCoordinates)
{
    SAChartFixture f;
    auto& ds = f.traceSource();
    f.manager->prepareChartsForNewScan(fullRange());

    // Press: the hairs take the cursor colour; release: they are clear again.
    const QPointF at = f.trace.positionForValue(150.0, -60.0);
    sendMouse(f.trace, QEvent::MouseButtonPress, at);
    EXPECT_EQ(ds.crosshair()->xHairColor(), QColor(139, 215, 240));
    EXPECT_FALSE(f.coordinates.text().isEmpty());
    sendMouse(f.trace, QEvent::MouseButtonRelease, at);
    EXPECT_EQ(ds.crosshair()->xHairColor().alpha(), 0);

    auto placed = placedMarkers(ds);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_NEAR(placed[0].x(), 150.0, 0.5);
    EXPECT_NEAR(placed[0].y(), -60.0, 0.5);
    EXPECT_EQ(f.coordinates.text(), TraceCursor::coordinatesText(placed[0].x(), placed[0].y()));

    // With two markers standing the read-out still gives the cursor's coordinates.
    click(f.trace, 120.0, -90.0);
    EXPECT_EQ(placedMarkers(ds).size(), 2u);
    EXPECT_EQ(f.coordinates.text(),
        TraceCursor::coordinatesText(ds.crosshair()->xHairValue(), ds.crosshair()->yHairValue()));

    // A second click on the first marker removes it; its slot is the next one used.
    click(f.trace, 150.0, -60.0);
    EXPECT_EQ(placedMarkers(ds).size(), 1u);
    EXPECT_EQ(ds.markerSeries()->point(0).state().y(), TraceMarkerSlots::kFreeMarkerY);
    EXPECT_EQ(ds.markerSeries()->point(0).tooltip(), nullptr);
    click(f.trace, 180.0, -40.0);
    EXPECT_NEAR(ds.markerSeries()->point(0).state().x(), 180.0, 0.5);

    // A new scan clears the markers and, on the GUI thread, the coordinates.
    f.manager->prepareChartsForNewScan(fullRange());
    EXPECT_TRUE(placedMarkers(ds).empty());
    EXPECT_TRUE(processEventsUntil([&] { return f.coordinates.text().isEmpty(); }));
}

TEST(TraceCursor, WithoutATextFieldTheCursorStillPlacesMarkers)
{
    SAChartFixture f(100'000'000, 200'000'000, 112, -70, -20, false, /*withWidgets*/ false);
    click(f.trace, 150.0, -60.0);
    EXPECT_EQ(placedMarkers(f.traceSource()).size(), 1u);
}

TEST(TraceCursor, TheTraceChartHoldsOnlyTheNewestCursor)
{
    // Every range fallback builds a new chart manager on the same views.
    SAChartFixture f;
    for (int fallback = 0; fallback < 5; ++fallback)
        f.manager = std::make_unique<SAChartManager>(100'000'000, 200'000'000, 112, f.charts(), -70, -20, false);
    const auto crosshairs = f.trace.chart()->cartesianSystem().crosshairs();
    ASSERT_EQ(crosshairs.size(), 1u);
    EXPECT_EQ(crosshairs[0], f.traceSource().crosshair());

    click(f.trace, 150.0, -60.0);
    EXPECT_EQ(placedMarkers(f.traceSource()).size(), 1u);
}
