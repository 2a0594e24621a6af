#pragma once

#include "platform/chartkit/ChartBackdrop.h"
#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/ColumnPainter.h"
#include "platform/chartkit/HeatmapRaster.h"
#include "platform/chartkit/Layout.h"
#include "platform/chartkit/LinePainter.h"
#include "platform/chartkit/PixelTarget.h"
#include "platform/chartkit/Point.h"
#include "platform/chartkit/SpanRows.h"
#include "platform/chartkit/TextMeasure.h"

#include <QRectF>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace chartkit::detail {

// Draws frames. Keeps what it worked out between frames: the backdrop (background, grid and
// axes) and, for each series, the rasterised heat maps and the pixel columns of dense lines and
// columns (one renderer per view, used on one thread at a time).
class ChartRenderer {
public:
    Layout layout(const ChartFrame& frame, const QRectF& bounds) const;
    void render(QPainter& painter, const ChartFrame& frame, const QRectF& bounds);
    // The column or bubble under a position, topmost first.
    std::optional<Point> hitTest(
        const ChartFrame& frame, const Layout& layout, const QPointF& position) const;

private:
    // Writes the plot and the series it can take from the first on; returns how many it took.
    // Where nothing is drawn inside the plot after them, the border and axis lines over the plot
    // are written too (`overPlotDone`).
    std::size_t composePlot(const PixelTarget& target, const ChartFrame& frame, const Layout& layout, bool& overPlotDone);
    // Draws the series from `first` on through the painter.
    void drawSeries(QPainter& painter, const ChartFrame& frame, const Layout& layout, std::size_t first);
    // The heat map's kept picture brought up to date, at device pixels per logical pixel `dpr`;
    // null when there is nothing to draw.
    HeatmapRaster* updatedRaster(const SeriesFrame& series, const Layout& layout, double dpr);
    void drawHeatmap(QPainter& painter, const SeriesFrame& series, const Layout& layout);
    // What is drawn over the finished chart, axes included (tooltips), through the painter.
    static void drawOverlays(QPainter& painter, const ChartFrame& frame, const Layout& layout);
    static void drawBubbles(QPainter& painter, const SeriesFrame& series, const Layout& layout);
    static void drawLabels(QPainter& painter, const ChartFrame& frame, const Layout& layout);
    static void drawCrosshairs(QPainter& painter, const ChartFrame& frame, const Layout& layout);

    struct Kept {
        std::weak_ptr<const Series> series;
        HeatmapRaster raster;
        LinePainter::Cache line;
        ColumnPainter::Cache columns;
    };
    // What is kept for a series, made on first use (and staying in place while it is kept); what
    // was kept for series gone is dropped.
    Kept& kept(const SeriesFrame& series);
    std::vector<std::unique_ptr<Kept>> m_kept;
    ChartBackdrop m_backdrop;
    std::vector<SpanRows> m_spanRows; // of the layers composed
    mutable TextMeasure m_textMeasure; // of the layout's tick texts
};

} // namespace chartkit::detail
