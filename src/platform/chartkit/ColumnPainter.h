#pragma once

#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/Layout.h"
#include "platform/chartkit/PixelColumns.h"
#include "platform/chartkit/PixelTarget.h"

#include <QRectF>
#include <QRgb>
#include <array>
#include <cstddef>
#include <optional>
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
    // What a renderer keeps of one column series between frames when its X values ascend: which
    // points each pixel column holds (while the X values and the horizontal layout stay) and,
    // for dense columns, the tallest of each pixel column (while the Y values and the vertical
    // layout stay too).
    // One-pixel columns of opaque colours as spans from pixel column x0 on.
    struct SpanBuffer {
        int x0 = 0;
        std::vector<int> tops, bottoms;
        std::vector<QRgb> colors;
        void clear()
        {
            tops.clear();
            bottoms.clear();
            colors.clear();
        }
        // Adds a column; false when it is not one of those.
        bool add(const ColumnRect& column);
    };

    struct Cache {
        PixelColumns columns;
        std::array<double, 4> xKey {};
        bool xValid = false;
        std::size_t first = 0, end = 0; // the points inside the X range
        std::vector<std::size_t> starts; // pixel column b: points starts[b] .. starts[b + 1] - 1
        bool dense = false; // less than two pixels between neighbouring columns
        ChunkedArray<double> ys;
        std::array<double, 4> yKey {};
        bool yValid = false;
        bool finite = false; // every point inside the X range has a finite Y
        std::vector<ColumnRect> rects; // colours are taken afresh at every frame
        SpanBuffer spans;
    };

    // The columns drawn for a column series: one per point when they are at least two pixels
    // apart, else the tallest of each pixel column.
    static std::vector<ColumnRect> rects(const SeriesFrame& series, const Layout& layout);
    static void draw(
        QPainter& painter, const SeriesFrame& series, const Layout& layout, bool antialias, Cache& cache);
    // Dense columns of opaque colours whose X values ascend, as spans from pixel column `x` on
    // (kept in `cache`), for a caller that writes the image rows itself; nothing for others.
    static std::optional<PixelTarget::ColumnSpans> denseSpans(
        const SeriesFrame& series, const Layout& layout, Cache& cache, int& x);

private:
    // rects() for dense columns whose X values ascend, from the cache; null when it cannot serve.
    static const std::vector<ColumnRect>* denseRects(const SeriesFrame& series, const Layout& layout, Cache& cache);
};

} // namespace chartkit::detail
