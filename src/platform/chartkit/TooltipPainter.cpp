/*
 * Draws the visible tooltips of every series' points over a chart frame. For each point with a
 * tooltip, it places an anchor inside the axis ranges, measures the text's lines in the tooltip's
 * font, and sets a padded box above the point. If that box would cross the top of the plot bounds,
 * it goes below the point instead, and it is then clamped inside the bounds. The box is drawn with
 * its border and background, and then the lines are drawn one line-spacing apart.
 */
#include "platform/chartkit/TooltipPainter.h"

#include "platform/chartkit/Tooltip.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

namespace chartkit::detail {

namespace {

QStringList tooltipLines(const QString& text)
{
    // "\r\n" comes first in the alternation, so a CRLF counts as one break and not two. Empty text
    // still yields one empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return text.split(breaks);
}

} // namespace

std::optional<QPointF> TooltipPainter::anchor(
    const SeriesFrame& s, const PointState& p, const AxisScale& x, const AxisScale& y)
{
    // A column's anchor is clamped into the y range, so a bar that runs past the axis still shows
    // its tooltip at the edge. Other kinds are skipped when they fall outside the range.
    const double anchorY = s.kind == SeriesKind::Column ? std::clamp(p.y(), y.from, y.to) : p.y();
    if (!x.contains(p.x()) || !y.contains(anchorY))
        return std::nullopt;
    return QPointF(p.x(), anchorY);
}

void TooltipPainter::draw(QPainter& painter, const ChartFrame& frame, const Layout& L)
{
    for (const auto& sp : frame.series) {
        const SeriesFrame& s = *sp;
        if (!s.points.tooltips)
            continue;
        // The gap between the point and the box: for a bubble of marker size 20, it is 20 / 2 + 4
        // = 14 px.
        const double lift = s.kind == SeriesKind::Bubble ? s.marker.size / 2 + 4 : 6;
        for (const auto& [i, tooltip] : *s.points.tooltips) {
            // Tooltips kept for indices past the current points are skipped.
            if (i >= s.points.size() || !tooltip->isVisible())
                continue;
            const PointState p = s.points.state(i);
            const auto value = anchor(s, p, L.x, L.y);
            if (!value)
                continue;
            const Tooltip::Style st = tooltip->style();
            const QStringList lines = tooltipLines(tooltip->text());
            const QFontMetricsF fm(st.font);
            double w = 0;
            for (const QString& line : lines)
                w = std::max(w, fm.horizontalAdvance(line));
            w += st.padding.left + st.padding.right;
            // For example, two lines with a line spacing of 15 and padding of 4 top and 4 bottom
            // give 2 * 15 + 8 = 38.
            const double h = lines.size() * fm.lineSpacing() + st.padding.top + st.padding.bottom;
            const QPointF at(L.toPx(value->x()), L.toPy(value->y()));
            double x = at.x() - w / 2;
            double y = at.y() - lift - h;
            if (y < L.bounds.top())
                y = at.y() + lift;
            // The max() keeps the upper limit from falling below the lower one, so a box wider or
            // taller than the bounds is pinned to the left or top edge.
            x = std::clamp(x, L.bounds.left(), std::max(L.bounds.left(), L.bounds.right() - w));
            y = std::clamp(y, L.bounds.top(), std::max(L.bounds.top(), L.bounds.bottom() - h));
            const QRectF box(x, y, w, h);
            painter.setPen(st.borderColor.alpha() > 0 && st.borderThickness > 0
                    ? QPen(st.borderColor, st.borderThickness)
                    : QPen(Qt::NoPen));
            painter.setBrush(st.background.effectiveColor());
            painter.drawRect(box);
            painter.setFont(st.font);
            painter.setPen(st.textColor);
            // The first baseline sits one ascent below the padded top of the box.
            double ty = box.top() + st.padding.top + fm.ascent();
            for (const QString& line : lines) {
                painter.drawText(QPointF(box.left() + st.padding.left, ty), line);
                ty += fm.lineSpacing();
            }
        }
    }
}

} // namespace chartkit::detail
