/*
 * Lays out and paints a chart's legend in the top right corner of the plot. place tries each style
 * of kStyles in order and builds the box, font and per-entry rows with placeIn, keeping the first
 * whose box fits within half the plot's width and height. draw uses that same placement to paint
 * the box, then each row's swatch and name in the entry's colour.
 */
#include "platform/chartkit/LegendPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace chartkit::detail {

namespace {

// The legend's sizes, largest first: the first whose box fits is drawn.
struct Style {
    double pointSize;
    double inset; // from the plot's corner
    double padding;
    double swatchWidth;
    double gap;
};
constexpr Style kStyles[] = { { 11, 8, 6, 18, 6 }, { 8, 4, 3, 10, 4 } };

// Sizes the box from the widest name and one font height per row, both rounded up to whole pixels.
// Rows stack down from the top padding; each swatch is a 2-pixel bar centred on its row, and each
// name's baseline sits at the row top plus the font ascent.
LegendPainter::Placement placeIn(const std::vector<LegendEntry>& entries, const QRectF& plot, const Style& style)
{
    LegendPainter::Placement p;
    p.font.setPointSizeF(style.pointSize);
    const QFontMetricsF fm(p.font);
    double textWidth = 0;
    for (const auto& e : entries)
        textWidth = std::max(textWidth, std::ceil(fm.horizontalAdvance(e.name)));
    const double rowHeight = std::ceil(fm.height());
    // For the first style and a widest name of 60 pixels, the width is 6 + 18 + 6 + 60 + 6 = 96.
    const double width = style.padding + style.swatchWidth + style.gap + textWidth + style.padding;
    const double height = style.padding * 2 + rowHeight * static_cast<double>(entries.size());
    // Whole pixels, so that the names land on the pixel grid the same way wherever the box goes.
    const double left = std::round(plot.right() - style.inset - width);
    const double top = std::round(plot.top() + style.inset);
    p.box = QRectF(left, top, width, height);
    double rowTop = top + style.padding;
    for (const auto& e : entries) {
        const double textLeft = left + style.padding + style.swatchWidth + style.gap;
        const double mid = rowTop + rowHeight / 2;
        p.rows.push_back({ QRectF(left + style.padding, mid - 1, style.swatchWidth, 2),
            QRectF(textLeft, rowTop, std::ceil(fm.horizontalAdvance(e.name)), rowHeight),
            QPointF(textLeft, rowTop + fm.ascent()) });
        rowTop += rowHeight;
    }
    return p;
}

} // namespace

QColor LegendPainter::boxColor()
{
    return QColor(Qt::black);
}

LegendPainter::Placement LegendPainter::place(const std::vector<LegendEntry>& entries, const QRectF& plot)
{
    if (entries.empty())
        return {};
    for (const Style& style : kStyles) {
        Placement p = placeIn(entries, plot, style);
        // On a plot 150 pixels wide, boxes up to 75 pixels wide pass, so the 96-pixel box is
        // refused and the smaller style is tried.
        if (p.box.width() <= plot.width() / 2 && p.box.height() <= plot.height() / 2)
            return p;
    }
    return {};
}

void LegendPainter::draw(QPainter& painter, const std::vector<LegendEntry>& entries, const QRectF& plot)
{
    const Placement p = place(entries, plot);
    // Empty rows cover both cases: no entries, and a legend that fits in no style.
    if (p.rows.empty())
        return;
    painter.save();
    painter.setPen(QPen(QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3), 1));
    painter.setBrush(boxColor());
    painter.drawRect(p.box);
    painter.setFont(p.font);
    for (std::size_t i = 0; i < p.rows.size(); ++i) {
        const Row& row = p.rows[i];
        painter.fillRect(row.swatch, entries[i].color);
        painter.setPen(entries[i].color);
        painter.drawText(row.baseline, entries[i].name);
    }
    painter.restore();
}

} // namespace chartkit::detail
