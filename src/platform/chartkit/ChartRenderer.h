#pragma once

#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/HeatmapRaster.h"
#include "platform/chartkit/Layout.h"
#include "platform/chartkit/Point.h"

#include <QRectF>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace chartkit::detail {

// Draws frames. Keeps the rasterised heat maps between frames (one renderer per view, used on
// one thread at a time).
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

    struct Raster {
        std::weak_ptr<const Series> series;
        HeatmapRaster raster;
    };
    std::vector<Raster> m_rasters;
};

} // namespace chartkit::detail
