#pragma once

#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/ColumnPainter.h"
#include "platform/chartkit/HeatmapRaster.h"
#include "platform/chartkit/Layout.h"
#include "platform/chartkit/LinePainter.h"
#include "platform/chartkit/Point.h"

#include <QRectF>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace chartkit::detail {

// Draws frames. Keeps what it worked out for each series between frames: the rasterised heat
// maps and the pixel columns of dense lines and columns (one renderer per view, used on one
// thread at a time).
class ChartRenderer {
public:
    Layout layout(const ChartFrame& frame, const QRectF& bounds) const;
    void render(QPainter& painter, const ChartFrame& frame, const QRectF& bounds);
    // The column or bubble under a position, topmost first.
    std::optional<Point> hitTest(
        const ChartFrame& frame, const Layout& layout, const QPointF& position) const;

private:
    void drawHeatmap(QPainter& painter, const SeriesFrame& series, const Layout& layout);
    static void drawBubbles(QPainter& painter, const SeriesFrame& series, const Layout& layout);
    static void drawLabels(QPainter& painter, const ChartFrame& frame, const Layout& layout);
    static void drawCrosshairs(QPainter& painter, const ChartFrame& frame, const Layout& layout);

    struct Kept {
        std::weak_ptr<const Series> series;
        HeatmapRaster raster;
        LinePainter::Cache line;
        ColumnPainter::Cache columns;
    };
    // What is kept for a series, made on first use; what was kept for series gone is dropped.
    Kept& kept(const SeriesFrame& series);
    std::vector<Kept> m_kept;
};

} // namespace chartkit::detail
