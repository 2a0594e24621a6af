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
class LegendPainter {
public:
    struct Row {
        QRectF swatch;
        QRectF text; // whole pixels: what the name covers
        QPointF baseline; // where the name is drawn
    };
    struct Placement {
        QRectF box;
        std::vector<Row> rows;
    };

    static QFont font();
    static QColor boxColor();
    // Nothing (an empty box) for no entries.
    static Placement place(const std::vector<LegendEntry>& entries, const QRectF& plot);
    static void draw(QPainter& painter, const std::vector<LegendEntry>& entries, const QRectF& plot);
};

} // namespace chartkit::detail
