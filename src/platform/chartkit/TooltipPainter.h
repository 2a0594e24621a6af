#pragma once

#include "platform/chartkit/AxisScale.h"
#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/Layout.h"

#include <QPointF>
#include <optional>

class QPainter;

namespace chartkit::detail {

// Draws the visible tooltips of a frame, each above (or, short of room, below) its point.
class TooltipPainter {
public:
    // The value a tooltip of point p points at, or nothing when that lies outside the visible
    // ranges: a column reaching beyond the visible range is clipped at the axis, and so is its
    // tooltip's anchor.
    static std::optional<QPointF> anchor(
        const SeriesFrame& series, const PointState& p, const AxisScale& x, const AxisScale& y);
    static void draw(QPainter& painter, const ChartFrame& frame, const Layout& layout);
};

} // namespace chartkit::detail
