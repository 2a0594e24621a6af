/*
 * Paints the axes of a chart frame in and around the plot rectangle that Layout computed, turning
 * values into pixels with toPx and toPy. drawGrid crosses the plot with lines at the major ticks.
 * drawAxes draws the border, axis lines and ticks first, and then the labels and captions. Tick
 * labels that would crowd the one drawn before them are skipped. The Y caption is rotated and
 * shrunk with fittedFont until it fits the chart's height.
 */
#include "platform/chartkit/AxisPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <limits>
#include <vector>

namespace chartkit::detail {

void AxisPainter::drawGrid(QPainter& painter, const ChartFrame& frame, const Layout& L)
{
    auto gridLines = [&](const GridLineStyle& style, const std::vector<Layout::Tick>& ticks, bool vertical) {
        // A hidden or fully transparent style draws nothing and sets no pen.
        if (!style.visible || style.color.alpha() == 0)
            return;
        painter.setPen(QPen(style.color, style.thickness));
        for (const auto& t : ticks) {
            if (vertical) {
                const double px = L.toPx(t.value);
                painter.drawLine(QPointF(px, L.plot.top()), QPointF(px, L.plot.bottom()));
            } else {
                const double py = L.toPy(t.value);
                painter.drawLine(QPointF(L.plot.left(), py), QPointF(L.plot.right(), py));
            }
        }
    };
    // xAlongY styles the vertical lines at the X ticks, and yAlongX the horizontal lines at the Y
    // ticks.
    gridLines(frame.xAlongY, L.xTicks, true);
    gridLines(frame.yAlongX, L.yTicks, false);
}

void AxisPainter::drawAxes(QPainter& painter, const ChartFrame& frame, const Layout& L)
{
    drawAxisLines(painter, frame, L);
    drawAxisTexts(painter, frame, L);
}

namespace {

// The minor ticks halfway between the major ones, within the visible range.
std::vector<double> minorValues(const AxisScale& s)
{
    std::vector<double> out;
    // With ticks 0, 10 and 20, a step of 10 and a range of 0 to 20, the candidates are -5, 5, 5,
    // 15, 15 and 25. The back() check drops the repeats and contains drops -5 and 25, which leaves
    // 5 and 15.
    for (double v : s.ticks())
        for (double m : { v - s.step / 2, v + s.step / 2 })
            if (s.contains(m) && (out.empty() || out.back() != m))
                out.push_back(m);
    return out;
}

} // namespace

void AxisPainter::drawAxisLines(QPainter& painter, const ChartFrame& frame, const Layout& L)
{
    const QRectF& plot = L.plot;
    if (frame.borderVisible && frame.borderColor.alpha() > 0) {
        painter.setPen(QPen(frame.borderColor, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(plot);
    }
    const AxisFrame& xa = frame.x;
    const AxisFrame& ya = frame.y;
    painter.setPen(QPen(xa.color, 1));
    // The axis lines run along the bottom and left edges whether or not a border is drawn.
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.setPen(QPen(ya.color, 1));
    painter.drawLine(plot.bottomLeft(), plot.topLeft());

    painter.setPen(QPen(xa.minorTickColor, 1));
    for (double v : minorValues(L.x)) {
        const double px = L.toPx(v);
        // X ticks hang below the plot: minor ticks 3 px long, major ticks 5 px.
        painter.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + kMinorTick));
    }
    painter.setPen(QPen(xa.majorTickColor, 1));
    for (const auto& t : L.xTicks) {
        const double px = L.toPx(t.value);
        painter.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + kMajorTick));
    }
    painter.setPen(QPen(ya.minorTickColor, 1));
    for (double v : minorValues(L.y)) {
        const double py = L.toPy(v);
        // Y ticks stick out to the left of the plot.
        painter.drawLine(QPointF(plot.left() - kMinorTick, py), QPointF(plot.left(), py));
    }
    painter.setPen(QPen(ya.majorTickColor, 1));
    for (const auto& t : L.yTicks) {
        const double py = L.toPy(t.value);
        painter.drawLine(QPointF(plot.left() - kMajorTick, py), QPointF(plot.left(), py));
    }
}

void AxisPainter::drawAxisTexts(QPainter& painter, const ChartFrame& frame, const Layout& L)
{
    const QRectF& plot = L.plot;
    const AxisFrame& xa = frame.x;
    const AxisFrame& ya = frame.y;
    // X labels, each where it leaves room after the one before.
    const QFontMetricsF fx(xa.font);
    painter.setFont(xa.font);
    painter.setPen(xa.textColor);
    double lastRight = -std::numeric_limits<double>::infinity();
    for (const auto& t : L.xTicks) {
        const double px = L.toPx(t.value);
        const double w = fx.horizontalAdvance(t.text);
        // Labels are centred on their tick and need 4 px after the last one drawn. A 40 px label
        // at 100 spans 80 to 120, so a label at 120 (100 to 140) is skipped and one at 145 (125 to
        // 165) is drawn.
        if (px - w / 2 < lastRight + 4)
            continue;
        painter.drawText(QPointF(px - w / 2, plot.bottom() + kMajorTick + 2 + fx.ascent()), t.text);
        lastRight = px + w / 2;
    }
    if (!xa.caption.isEmpty()) {
        const QFontMetricsF cx(xa.captionFont);
        painter.setFont(xa.captionFont);
        painter.setPen(xa.captionColor);
        const double w = cx.horizontalAdvance(xa.caption);
        // The caption sits below the labels: one label line's height plus a 4 px gap.
        painter.drawText(QPointF(plot.center().x() - w / 2,
                             plot.bottom() + kMajorTick + 2 + fx.height() + 4 + cx.ascent()),
            xa.caption);
    }
    // Y labels, each where it leaves room below the one above.
    const QFontMetricsF fy(ya.font);
    painter.setFont(ya.font);
    painter.setPen(ya.textColor);
    double lastTop = std::numeric_limits<double>::infinity();
    double labelWidth = 0;
    for (const auto& t : L.yTicks)
        labelWidth = std::max(labelWidth, fy.horizontalAdvance(t.text));
    for (const auto& t : L.yTicks) {
        const double py = L.toPy(t.value);
        // Drawn only if the label's bottom stays at least 1 px above the top of the last one
        // drawn. With a label height of 12 and ticks at py 200, 190 and 180, the first is drawn
        // (top 194), the second is skipped (196 > 193) and the third is drawn.
        if (py + fy.height() / 2 > lastTop - 1)
            continue;
        const double w = fy.horizontalAdvance(t.text);
        painter.drawText(
            QPointF(plot.left() - kMajorTick - 4 - w, py - fy.height() / 2 + fy.ascent()), t.text);
        lastTop = py - fy.height() / 2;
    }
    if (!ya.caption.isEmpty()) {
        const QFontMetricsF cy(ya.captionFont);
        // After rotation the caption's descent lies right of its baseline, so the baseline sits
        // one descent left of the 4 px gap beyond the widest label.
        const double x = plot.left() - kMajorTick - 4 - labelWidth - 4 - cy.descent();
        // The whole caption, also on a chart less high than it is long: centred on the plot where
        // the chart's height allows, moved to stay inside the chart, and smaller when even its whole
        // height is too short.
        const double top = L.bounds.top() + kCaptionEdge;
        const double bottom = L.bounds.bottom() - kCaptionEdge;
        const QFont font = fittedFont(ya.captionFont, ya.caption, std::max(1.0, bottom - top));
        const double w = QFontMetricsF(font).horizontalAdvance(ya.caption);
        painter.save();
        painter.setFont(font);
        painter.setPen(ya.captionColor);
        // The translation puts the caption's start at its bottom end. With top 2, bottom 298,
        // width 100 and the plot centre at 250, the wanted 300 is clamped to 298, so the caption
        // spans 198 to 298. When the width exceeds the room, bottom wins.
        painter.translate(x, std::clamp(plot.center().y() + w / 2, std::min(top + w, bottom), bottom));
        painter.rotate(-90);
        painter.drawText(QPointF(0, 0), ya.caption);
        painter.restore();
    }
}

QFont AxisPainter::fittedFont(const QFont& font, const QString& text, double length)
{
    QFont fitted = font;
    // A few steps at most: the first scales by the ratio, later ones mend what hinting adds.
    for (int step = 0; step < 8; ++step) {
        const double width = QFontMetricsF(fitted).horizontalAdvance(text);
        if (width <= length)
            break;
        // A text 200 wide for a length of 150 scales by 0.75, so 12 pt becomes 9 pt. If hinting
        // then leaves it at 152, the next step scales by 0.95.
        const double scale = std::min(0.95, length / width);
        // A font set in pixels reports a point size of -1, so it is scaled through pixelSize
        // instead; either way the size stops at 1.
        if (fitted.pointSizeF() > 0) {
            if (fitted.pointSizeF() <= 1)
                break;
            fitted.setPointSizeF(std::max(1.0, fitted.pointSizeF() * scale));
        } else {
            if (fitted.pixelSize() <= 1)
                break;
            fitted.setPixelSize(std::max(1, static_cast<int>(fitted.pixelSize() * scale)));
        }
    }
    return fitted;
}

} // namespace chartkit::detail
