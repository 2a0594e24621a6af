#pragma once

#include "platform/chartkit/Marker.h"
#include "platform/chartkit/PointSeries.h"

namespace chartkit {

// A marker at each point (in the point's brush, else the marker's). A point outside the visible
// ranges is not drawn, nor is its tooltip or label. Bubbles report hover events.
class BubbleSeries : public PointSeries {
public:
    BubbleSeries();

    Marker marker() const;
    void setMarker(const Marker& marker);

private:
    void fillStyle(detail::SeriesFrame& frame) const override;

    Marker m_marker;
};

} // namespace chartkit
