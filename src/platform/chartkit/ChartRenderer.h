#pragma once

#include "platform/chartkit/AxisScale.h"
#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/HeatmapRaster.h"
#include "platform/chartkit/Point.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

namespace chartkit::detail {

// Where things go when a frame is drawn into a rectangle.
struct Layout {
    struct Tick {
        double value;
        QString text;
    };

    QRectF bounds;
    QRectF plot;
    AxisScale x;
    AxisScale y;
    std::vector<Tick> xTicks;
    std::vector<Tick> yTicks;

    double toPx(double v) const { return plot.left() + (v - x.from) / x.span() * plot.width(); }
    double toPy(double v) const { return plot.bottom() - (v - y.from) / y.span() * plot.height(); }
    double fromPx(double px) const { return x.from + (px - plot.left()) / plot.width() * x.span(); }
    double fromPy(double py) const { return y.from + (plot.bottom() - py) / plot.height() * y.span(); }
};

// One drawn column: the point it shows and its rectangle.
struct ColumnRect {
    std::size_t index;
    QRectF rect;
    QRgb color;
};

// Draws frames. Keeps the rasterised heat maps between frames (one renderer per view, used on
// one thread at a time).
class ChartRenderer {
public:
    Layout layout(const ChartFrame& frame, const QRectF& bounds) const;
    void render(QPainter& painter, const ChartFrame& frame, const QRectF& bounds);
    // The column or bubble under a position, topmost first.
    std::optional<Point> hitTest(
        const ChartFrame& frame, const Layout& layout, const QPointF& position) const;

    // The columns drawn for a column series: one per point when they are at least two pixels
    // apart, else the tallest of each pixel column.
    static std::vector<ColumnRect> columnRects(const SeriesFrame& series, const Layout& layout);

private:
    void drawHeatmap(QPainter& painter, const SeriesFrame& series, const Layout& layout);
    static void drawLine(QPainter& painter, const SeriesFrame& series, const Layout& layout);
    // Draws the series as per-column spans when it has more than two points per pixel column;
    // false (nothing drawn) otherwise.
    static bool drawDenseLine(
        QPainter& painter, const SeriesFrame& series, const Layout& layout, const QColor& color);
    static void drawColumns(
        QPainter& painter, const SeriesFrame& series, const Layout& layout, bool antialias);
    static void drawBubbles(QPainter& painter, const SeriesFrame& series, const Layout& layout);
    static void drawLabels(QPainter& painter, const ChartFrame& frame, const Layout& layout);
    static void drawCrosshairs(QPainter& painter, const ChartFrame& frame, const Layout& layout);
    static void drawAxes(QPainter& painter, const ChartFrame& frame, const Layout& layout);
    static void drawTooltips(QPainter& painter, const ChartFrame& frame, const Layout& layout);

    struct Raster {
        std::weak_ptr<const Series> series;
        HeatmapRaster raster;
    };
    std::vector<Raster> m_rasters;
};

// Colours the grid per pixel into a w x h image of the visible ranges: each pixel shows the
// highest value among the cells whose centres fall in it, or else the cell nearest to its centre;
// pixels beyond the grid stay transparent.
QImage rasterizeHeatmap(const HeatmapGrid& grid, const BrushScale& scale, const AxisScale& x,
    const AxisScale& y, int width, int height);

} // namespace chartkit::detail
