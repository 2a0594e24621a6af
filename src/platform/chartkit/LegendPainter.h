#pragma once

#include "platform/chartkit/LegendEntry.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <vector>

class QPainter;

namespace chartkit::detail {

// Draws a chart's legend in the top right corner of the plot: per entry a short line and the
// name, both in the entry's colour, on an opaque box so that no trace runs through the names.
// The box covers at most half the plot's width and half its height: on a small chart (a
// thumbnail) it is drawn in a smaller font, and where even that does not fit, not at all.
class LegendPainter {
public:
    struct Row {
        QRectF swatch;
        QRectF text; // whole pixels: what the name covers
        QPointF baseline; // where the name is drawn
    };
    struct Placement {
        QRectF box;
        QFont font; // the names'
        std::vector<Row> rows;
    };

    static QColor boxColor();
    // Nothing (an empty box, no rows) for no entries, or where the legend does not fit.
    static Placement place(const std::vector<LegendEntry>& entries, const QRectF& plot);
    static void draw(QPainter& painter, const std::vector<LegendEntry>& entries, const QRectF& plot);
};

} // namespace chartkit::detail
