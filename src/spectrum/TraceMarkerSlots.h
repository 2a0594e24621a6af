#pragma once

#include "platform/chartkit/BubbleSeries.h"
#include "platform/chartkit/Chart.h"
#include "platform/chartkit/Point.h"
#include "platform/chartkit/PointData.h"
#include "platform/chartkit/Tooltip.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The 100 marker slots of the trace chart, one bubble series. A free slot lies below the chart;
// a placed marker stands where it was put, with a tooltip giving its frequency and amplitude. A
// click toggles a marker: one near the click is removed, else one is placed in the first free
// slot; the peak items place theirs the same way. Edits run on the main thread; a reload of the
// chart may run on any thread. Both under the trace data source's lock, which it lends.
class TraceMarkerSlots {
public:
    static constexpr int kMarkerSlots = 100;
    static constexpr double kFreeMarkerY = -125.0;
    static const QString allMarkersInUse;

    // What the chart shows; the removal rectangle is a seventieth of it on each axis.
    struct VisibleRange {
        double startMHz;
        double stopMHz;
        double topDbm; // the bottom is -120 dBm
    };

    TraceMarkerSlots(std::recursive_mutex& lock, std::shared_ptr<chartkit::Chart> chart,
        std::function<VisibleRange()> visibleRange);

    const std::shared_ptr<chartkit::BubbleSeries>& series() const { return m_series; }

    // The slots of a full reload: free ones, slot i at `slotX(i)`, or a copy of `restored`
    // (labels kept, tooltips not).
    std::vector<chartkit::PointData> reloadedPoints(
        const std::optional<std::vector<chartkit::PointData>>& restored, const std::function<double(int)>& slotX);

    // The end of a cursor move at (x, y): removes the marker near it, else places one there;
    // with every slot in use nothing happens.
    void toggle(double x, double y);
    bool removeNearbyMarker(double clickedX, double clickedY);
    void updateMarker(chartkit::Point marker, double x, double y);
    // A marker in the first free slot, as a click would place it; false with every slot in use.
    bool placeMarker(double x, double y);
    void removeAllMarkers();
    // The placed markers, the newest first.
    std::vector<chartkit::PointState> markersNewestFirst() const;

    static std::shared_ptr<chartkit::Tooltip> createMarkerTooltip(double frequencyMHz, std::int64_t amplitude);
    // The newest marker less the one before: "Δ 0.25 MHz, 12 dB" (whole dB as the tooltips show them).
    static QString markerDifferenceText(const chartkit::PointState& newest, const chartkit::PointState& before);

private:
    // Whether a slot holds a placed marker (free slots sit below the chart).
    static bool isPlacedMarker(const chartkit::PointState& state);
    void free(std::size_t slot);

    std::recursive_mutex& m_lock;
    const std::shared_ptr<chartkit::Chart> m_chart;
    const std::function<VisibleRange()> m_visibleRange;
    const std::shared_ptr<chartkit::BubbleSeries> m_series;
    // Slots in the order their markers were placed; rebuilt at every reload. Guarded by m_lock.
    std::vector<std::size_t> m_order;
};
