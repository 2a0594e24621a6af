#include "platform/chartkit/LegendPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace chartkit::detail {

namespace {

constexpr double kInset = 8;
constexpr double kPadding = 6;
constexpr double kSwatchWidth = 18;
constexpr double kGap = 6;

} // namespace

QFont LegendPainter::font()
{
    QFont f;
    f.setPointSizeF(11);
    return f;
}

QColor LegendPainter::boxColor()
{
    return QColor(Qt::black);
}

LegendPainter::Placement LegendPainter::place(const std::vector<LegendEntry>& entries, const QRectF& plot)
{
    Placement p;
    if (entries.empty())
        return p;
    const QFontMetricsF fm(font());
    double textWidth = 0;
    for (const auto& e : entries)
        textWidth = std::max(textWidth, std::ceil(fm.horizontalAdvance(e.name)));
    const double rowHeight = std::ceil(fm.height());
    const double width = kPadding + kSwatchWidth + kGap + textWidth + kPadding;
    const double height = kPadding * 2 + rowHeight * static_cast<double>(entries.size());
    // Whole pixels, so that the names land on the pixel grid the same way wherever the box goes.
    const double left = std::round(plot.right() - kInset - width);
    const double top = std::round(plot.top() + kInset);
    p.box = QRectF(left, top, width, height);
    double rowTop = top + kPadding;
    for (const auto& e : entries) {
        const double textLeft = left + kPadding + kSwatchWidth + kGap;
        const double mid = rowTop + rowHeight / 2;
        p.rows.push_back({ QRectF(left + kPadding, mid - 1, kSwatchWidth, 2),
            QRectF(textLeft, rowTop, std::ceil(fm.horizontalAdvance(e.name)), rowHeight),
            QPointF(textLeft, rowTop + fm.ascent()) });
        rowTop += rowHeight;
    }
    return p;
}

void LegendPainter::draw(QPainter& painter, const std::vector<LegendEntry>& entries, const QRectF& plot)
{
    const Placement p = place(entries, plot);
    if (p.rows.empty())
        return;
    painter.save();
    painter.setPen(QPen(QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3), 1));
    painter.setBrush(boxColor());
    painter.drawRect(p.box);
    painter.setFont(font());
    for (std::size_t i = 0; i < p.rows.size(); ++i) {
        const Row& row = p.rows[i];
        painter.fillRect(row.swatch, entries[i].color);
        painter.setPen(entries[i].color);
        painter.drawText(row.baseline, entries[i].name);
    }
    painter.restore();
}

} // namespace chartkit::detail
