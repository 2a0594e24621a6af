#pragma once

#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/Layout.h"
#include "platform/chartkit/PixelColumns.h"

#include <QColor>
#include <array>
#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace chartkit::detail {

// Draws line series: sparse ones as clipped polylines, dense ones as one span per pixel column.
class LinePainter {
public:
    // What a renderer keeps of one line between frames: for X values that ascend, which points
    // each pixel column holds (while the X values and the horizontal layout stay) and the spans
    // of the columns (while the Y values and the vertical layout stay too).
    struct Cache {
        PixelColumns columns;
        std::array<double, 3> xKey {}; // what the column starts were found for
        std::vector<std::size_t> starts; // column b: points starts[b + 1] .. starts[b + 2] - 1
        bool startsValid = false;
        ChunkedArray<double> ys; // the Y values the spans were made of
        std::array<double, 4> yKey {};
        bool spansValid = false;
        bool dense = false;
        std::vector<int> tops, bottoms; // per pixel column; empty when top == bottom
    };

    // A dense line (more than two points per pixel column) as one span per pixel column, from
    // its lowest to its highest point, joined to the last point of the column before: what a
    // line through all the points covers, at a fraction of the cost of stroking the zig-zag.
    struct DenseLine {
        std::span<const int> tops, bottoms; // rows tops[b] .. bottoms[b] - 1 of pixel column b
        QColor color;
    };

    // The spans of a dense line (kept in `cache`); nothing for a sparse one.
    static std::optional<DenseLine> dense(const SeriesFrame& series, const Layout& layout, Cache& cache);
    // Fills dense lines, in order; lines drawn one right after another are filled together.
    static void fillDense(QPainter& painter, const Layout& layout, std::span<const DenseLine> lines);
    // Draws a line that is not dense as a polyline.
    static void drawSparse(QPainter& painter, const SeriesFrame& series, const Layout& layout);

private:
    // The span of every pixel column (rows tops[b] .. bottoms[b] - 1) when the series has more
    // than two points per pixel column; false otherwise.
    static bool denseSpans(const SeriesFrame& series, const Layout& layout, Cache& cache);
    // The same for any points, placing every one (X values in any order, gaps where a point
    // cannot be placed).
    static bool denseSpansOfAnyPoints(
        const SeriesFrame& series, const Layout& layout, std::vector<int>& tops, std::vector<int>& bottoms);
};

} // namespace chartkit::detail
