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

TEST(TraceDataSource, AutoscalingTopFollowsTheMaximumHoldButNeverExceedsZero)
{
    struct Case {
        std::int64_t strongest;
        std::int64_t top;
    };
    const Case cases[] = { { -120, -110 }, { -85, -75 }, { -10, 0 }, { -5, 0 } };
    for (const auto& c : cases) {
        SAChartFixture f(100'000'000, 200'000'000, 112, -70, -20, /*autoscaling*/ true);
        f.manager->prepareChartsForNewScan(scanOf(112, 112, 1));
        auto sweep = flat(112, -120);
        sweep[40] = c.strongest;
        f.manager->chartSubscan(subscan(sweep, 0));
        EXPECT_EQ(f.traceSource().maxVisibleYAxisValue(), c.top) << c.strongest;
        EXPECT_EQ(f.trace.chart()->cartesianSystem().yAxis().maximum(), static_cast<double>(c.top));
    }

    // Turning autoscaling off shows the chosen top; turning it on again replaces it at once.
    SAChartFixture f(100'000'000, 200'000'000, 112, -70, -20, true);
    f.manager->prepareChartsForNewScan(scanOf(112, 112, 1));
    f.manager->chartSubscan(subscan(flat(112, -60), 0));
    f.manager->updateChartScaling(-30, false);
    f.manager->waitForControlChanges();
    EXPECT_EQ(f.trace.chart()->cartesianSystem().yAxis().maximum(), -30.0);
    f.manager->updateChartScaling(-30, true);
    f.manager->waitForControlChanges();
    EXPECT_EQ(f.trace.chart()->cartesianSystem().yAxis().maximum(), -50.0);
}

TEST(TraceDataSource, AxesTakeTheExactRangeAndTheirOwnTexts)
{
    SAChartFixture f(2'401'500'000, 2'495'700'000);
    const auto& cs = f.trace.chart()->cartesianSystem();
    EXPECT_EQ(cs.xAxis().minimum(), 2401.5);
    EXPECT_EQ(cs.xAxis().maximum(), 2495.7);
    auto& ds = f.traceSource();
    EXPECT_DOUBLE_EQ(*ds.stepForAxis(cs.xAxis()), 5.8875);
    EXPECT_EQ(ds.stepForAxis(cs.yAxis()), 10.0);
    EXPECT_EQ(cs.yAxis().minimum(), -120.0);
    EXPECT_EQ(cs.yAxis().maximum(), -20.0);
    EXPECT_EQ(cs.xAxis().caption(), "Frequency (MHz)");
    EXPECT_EQ(cs.yAxis().caption(), "Signal Strength (dBm)");
    EXPECT_EQ(ds.textForValue(2401.0, cs.xAxis()), "2401.0");
    EXPECT_EQ(ds.textForValue(2406.875, cs.xAxis()), "2406.9");
    EXPECT_EQ(ds.textForValue(-71.8, cs.yAxis()), "-71");
    EXPECT_EQ(ds.textForValue(std::nan(""), cs.yAxis()), "0");
    EXPECT_EQ(ds.nameForSeries(*ds.referenceSeries()), "Series 7");
}

TEST(TraceDataSource, SeriesAreDrawnMarkersFirstThenTheTraces)
{
    SAChartFixture f;
    std::vector<int> tags;
    for (const auto& s : f.trace.chart()->series())
        tags.push_back(s->tag());
    EXPECT_EQ(tags, (std::vector<int> { 8, 0, 1, 2, 3, 4, 5, 6, 7 }));
}

TEST(TraceDataSource, ThresholdLineSpansTheRangeAndMovesBothEnds)
{
    SAChartFixture f(2'401'500'000, 2'495'700'000);
    f.manager->updateThreshold(-55);
    f.manager->waitForControlChanges();
    const auto states = f.traceSource().thresholdSeries()->states();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].x(), 2401.5);
    EXPECT_EQ(states[1].x(), 2495.7);
    EXPECT_EQ(states[0].y(), -55.0);
    EXPECT_EQ(states[1].y(), -55.0);
}

TEST(TraceDataSource, ReferenceAndComparisonRebuildTheChart)
{
    SAChartFixture f;
    f.manager->prepareChartsForNewScan(scanOf(112, 112, 1));
    f.manager->chartSubscan(subscan(flat(112, -70), 0));
    f.traceSource().updateMarker(f.traceSource().markerSeries()->point(3), 150.0, -60.0);

    // Frequencies partly outside the scan leave the axes at the scan's range.
    f.manager->addReferenceTrace({ 50.0, 150.0, 250.0 }, { -90, -80, -70 });
    EXPECT_EQ(ys(*f.traceSource().referenceSeries()), (std::vector<double> { -90, -80, -70 }));
    EXPECT_EQ(ys(*f.traceSource().previousSeries()), std::vector<double>(112, -120.0));
    EXPECT_EQ(ys(*f.traceSource().maxSeries()), std::vector<double>(112, -120.0));
    EXPECT_TRUE(placedMarkers(f.traceSource()).empty());
    EXPECT_EQ(f.trace.chart()->cartesianSystem().xAxis().minimum(), 100.0);
    EXPECT_EQ(f.trace.chart()->cartesianSystem().xAxis().maximum(), 111.25);
    EXPECT_EQ(f.traceSource().maxDataPointValue(), -70) << "kept until the next preparation";

    // Arrays of different lengths are not drawn.
    f.manager->compareTraces({ 110.0, 120.0 }, { -90 }, { 110.0, 120.0 }, { -90, -91 });
    EXPECT_EQ(f.traceSource().compareSeries1()->pointCount(), 0u);
    EXPECT_EQ(f.traceSource().compareSeries2()->pointCount(), 2u);
    f.manager->removeTracecomparison();
    f.manager->removeReferenceTrace();
    EXPECT_EQ(f.traceSource().compareSeries2()->pointCount(), 0u);
    EXPECT_EQ(f.traceSource().referenceSeries()->pointCount(), 0u);
}

TEST(TraceCursor, CoordinatesAndMarkerTooltipTexts)
{
    EXPECT_EQ(TraceDataSource::coordinatesText(433.926, -71.8), "433.93 MHz, -71 dBm    ");
    EXPECT_EQ(TraceDataSource::coordinatesText(2400.0, -0.4), "2400.00 MHz, 0 dBm    ");
    const auto tooltip = TraceDataSource::createMarkerTooltip(433.926, -71);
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
    ds.crosshairDidEndMoving(*ds.crosshair());
    const auto marker = ds.markerSeries()->point(0);
    EXPECT_EQ(marker.state().x(), 133.926);
    EXPECT_EQ(marker.state().y(), -71.8);
    EXPECT_EQ(marker.tooltip()->text(), "133.93 MHz, -71 dBm");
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
    EXPECT_EQ(f.coordinates.text(), TraceDataSource::coordinatesText(placed[0].x(), placed[0].y()));

    // With two markers standing the read-out still gives the cursor's coordinates.
    click(f.trace, 120.0, -90.0);
    EXPECT_EQ(placedMarkers(ds).size(), 2u);
    EXPECT_EQ(f.coordinates.text(),
        TraceDataSource::coordinatesText(ds.crosshair()->xHairValue(), ds.crosshair()->yHairValue()));

    // A second click on the first marker removes it; its slot is the next one used.
    click(f.trace, 150.0, -60.0);
    EXPECT_EQ(placedMarkers(ds).size(), 1u);
    EXPECT_EQ(ds.markerSeries()->point(0).state().y(), TraceDataSource::kFreeMarkerY);
    EXPECT_EQ(ds.markerSeries()->point(0).tooltip(), nullptr);
    click(f.trace, 180.0, -40.0);
    EXPECT_NEAR(ds.markerSeries()->point(0).state().x(), 180.0, 0.5);

    // A new scan clears the markers and, on the GUI thread, the coordinates.
    f.manager->prepareChartsForNewScan(fullRange());
    EXPECT_TRUE(placedMarkers(ds).empty());
    EXPECT_TRUE(processEventsUntil([&] { return f.coordinates.text().isEmpty(); }));
}

TEST(TraceCursor, RemovalRectangleIsOneSeventiethOfTheVisibleRangeInDoubles)
{
    // 2401.5–2495.7 MHz with a top of −20 dBm: 94.2/70 MHz wide, 100/70 dB high.
    SAChartFixture f(2'401'500'000, 2'495'700'000, 112, -70, -20);
    auto& ds = f.traceSource();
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
        ds.updateMarker(ds.markerSeries()->point(0), 2450.0, -60.0);
        EXPECT_EQ(ds.removeNearbyMarker(2450.0 + c.dx, -60.0 + c.dy), c.removed) << c.dx << ", " << c.dy;
    }

    // Two markers inside: the earlier slot goes.
    ds.updateMarker(ds.markerSeries()->point(4), 2450.0, -60.0);
    ds.updateMarker(ds.markerSeries()->point(7), 2450.1, -60.1);
    EXPECT_TRUE(ds.removeNearbyMarker(2450.05, -60.05));
    EXPECT_EQ(ds.markerSeries()->point(4).state().y(), TraceDataSource::kFreeMarkerY);
    EXPECT_EQ(ds.markerSeries()->point(7).state().y(), -60.1);
}

TEST(TraceCursor, AHundredAndFirstMarkerIsNotPlaced)
{
    SAChartFixture f;
    auto& ds = f.traceSource();
    for (int i = 0; i < 100; ++i) {
        ds.crosshair()->setXHairValue(100.5 + i * 0.99);
        ds.crosshair()->setYHairValue(-100.0 + (i % 2) * 40);
        ds.crosshairDidEndMoving(*ds.crosshair());
    }
    ASSERT_EQ(placedMarkers(ds).size(), 100u);
    const auto before = ds.markerSeries()->states();
    ds.crosshair()->setXHairValue(150.2);
    ds.crosshair()->setYHairValue(-30.0); // hits no marker
    ds.crosshairDidEndMoving(*ds.crosshair());
    EXPECT_EQ(ds.markerSeries()->states(), before);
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
