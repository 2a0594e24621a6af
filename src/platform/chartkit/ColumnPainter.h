#pragma once

#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/Layout.h"

#include <QRectF>
#include <QRgb>
#include <cstddef>
#include <vector>

class QPainter;

namespace chartkit::detail {

// One drawn column: the point it shows and its rectangle.
struct ColumnRect {
    std::size_t index;
    QRectF rect;
    QRgb color;
};

// Lays out and draws column series; hit tests find columns through the same rectangles.
class ColumnPainter {
public:
    // The columns drawn for a column series: one per point when they are at least two pixels
    // apart, else the tallest of each pixel column.
    static std::vector<ColumnRect> rects(const SeriesFrame& series, const Layout& layout);
    static void draw(QPainter& painter, const SeriesFrame& series, const Layout& layout, bool antialias);
};

} // namespace chartkit::detail
