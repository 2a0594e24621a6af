#pragma once

#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/Layout.h"

#include <QFont>
#include <QString>

class QPainter;

namespace chartkit::detail {

// Draws what belongs to the axes: the grid lines inside the plot, and the border, axis lines,
// ticks, tick labels and captions around it.
class AxisPainter {
public:
    static constexpr double kMajorTick = 5;
    static constexpr double kMinorTick = 3;
    // Room kept between the Y caption and the chart's top and bottom edges.
    static constexpr double kCaptionEdge = 2;

    static void drawGrid(QPainter& painter, const ChartFrame& frame, const Layout& layout);
    static void drawAxes(QPainter& painter, const ChartFrame& frame, const Layout& layout);
    // The parts of drawAxes: the border, axis lines and ticks, which touch the plot's edges; and
    // the tick labels and captions, which stay outside the plot.
    static void drawAxisLines(QPainter& painter, const ChartFrame& frame, const Layout& layout);
    static void drawAxisTexts(QPainter& painter, const ChartFrame& frame, const Layout& layout);
    // `font`, or the largest smaller one in which `text` is at most `length` long.
    static QFont fittedFont(const QFont& font, const QString& text, double length);
};

} // namespace chartkit::detail
