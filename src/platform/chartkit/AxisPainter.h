#pragma once

#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/Layout.h"

class QPainter;

namespace chartkit::detail {

// Draws what belongs to the axes: the grid lines inside the plot, and the border, axis lines,
// ticks, tick labels and captions around it.
class AxisPainter {
public:
    static constexpr double kMajorTick = 5;
    static constexpr double kMinorTick = 3;

    static void drawGrid(QPainter& painter, const ChartFrame& frame, const Layout& layout);
    static void drawAxes(QPainter& painter, const ChartFrame& frame, const Layout& layout);
};

} // namespace chartkit::detail
