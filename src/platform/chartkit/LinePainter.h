#pragma once

#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/Layout.h"

#include <QColor>

class QPainter;

namespace chartkit::detail {

// Draws line series: sparse ones as clipped polylines, dense ones as one span per pixel column.
class LinePainter {
public:
    static void draw(QPainter& painter, const SeriesFrame& series, const Layout& layout);

private:
    // Draws the series as per-column spans when it has more than two points per pixel column;
    // false (nothing drawn) otherwise.
    static bool drawDense(
        QPainter& painter, const SeriesFrame& series, const Layout& layout, const QColor& color);
};

} // namespace chartkit::detail
