/*
 * Describes where a frame lands in a rectangle: the plot area, the two axis scales with their tick
 * labels, and conversions between axis values and pixels inside the plot.
 */
#pragma once

#include "platform/chartkit/AxisScale.h"

#include <QRectF>
#include <QString>
#include <vector>

namespace chartkit::detail {

// Where things go when a frame is drawn into a rectangle.
struct Layout {
    struct Tick {
        double value;
        QString text;
        bool operator==(const Tick&) const = default;
    };

    QRectF bounds;
    QRectF plot;
    AxisScale x;
    AxisScale y;
    std::vector<Tick> xTicks;
    std::vector<Tick> yTicks;

    // A linear map from x.from at plot.left() to x.from + x.span() at the right edge; with from 0,
    // span 10, left 100 and width 200, the value 5 gives 200.
    double toPx(double v) const { return plot.left() + (v - x.from) / x.span() * plot.width(); }
    // The Y axis is flipped, with y.from at plot.bottom() and larger values higher up.
    double toPy(double v) const { return plot.bottom() - (v - y.from) / y.span() * plot.height(); }
    double fromPx(double px) const { return x.from + (px - plot.left()) / plot.width() * x.span(); }
    double fromPy(double py) const { return y.from + (plot.bottom() - py) / plot.height() * y.span(); }
};

} // namespace chartkit::detail
