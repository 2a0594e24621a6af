#include "platform/chartkit/LinePainter.h"

#include "platform/chartkit/PixelTarget.h"

#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace chartkit::detail {

namespace {

// Liang-Barsky: clips the segment to r; false when nothing is left.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& r)
{
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    auto edge = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!edge(-dx, a.x() - r.left()) || !edge(dx, r.right() - a.x()) || !edge(-dy, a.y() - r.top())
        || !edge(dy, r.bottom() - a.y()))
        return false;
    const QPointF a0 = a;
    if (t1 < 1)
        b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
    if (t0 > 0)
        a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
    return true;
}

void drawClippedPolyline(QPainter& painter, const std::vector<QPointF>& points, const QRectF& clip)
{
    if (points.size() == 1) {
        if (clip.contains(points[0]))
            painter.drawPoint(points[0]);
        return;
    }
    std::vector<QPointF> run;
    run.reserve(points.size());
    auto flush = [&] {
        if (run.size() >= 2)
            painter.drawPolyline(run.data(), static_cast<int>(run.size()));
        run.clear();
    };
    for (std::size_t i = 1; i < points.size(); ++i) {
        QPointF a = points[i - 1], b = points[i];
        const bool bInside = clip.contains(b);
        if (clip.contains(a) && bInside) {
            if (run.empty())
                run.push_back(a);
            run.push_back(b);
            continue;
        }
        if (!clipSegment(a, b, clip)) {
            flush();
            continue;
        }
        if (run.empty() || run.back() != a) {
            flush();
            run.push_back(a);
        }
        run.push_back(b);
        if (!bInside)
            flush();
    }
    flush();
}

} // namespace

void LinePainter::draw(QPainter& painter, const SeriesFrame& s, const Layout& L)
{
    const auto& states = s.points.states;
    if (states.empty())
        return;
    const QColor color = QColor::fromRgba(s.brush.effectiveRgba());
    const double width = L.plot.width();
    const auto columns = static_cast<long>(std::ceil(width));

    // Dense data (more than two points per pixel column on average) is drawn as one vertical
    // span per pixel column, from its lowest to its highest point, joined to the last point of
    // the column before. That is what a line through all the points covers, at a fraction of
    // the cost of stroking the zig-zag.
    if (drawDense(painter, s, L, color))
        return;

    QPen pen(color, s.thickness);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    // Hairlines take the raster engine's fast stroker; thicker lines are stroked as outlines.
    pen.setCosmetic(s.thickness <= 1.0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF clip = L.plot.adjusted(-2, -2, 2, 2);
    std::vector<QPointF> poly;
    poly.reserve(std::min<std::size_t>(states.size(), static_cast<std::size_t>(columns) * 2 + 8));
    auto drawRun = [&] {
        if (!poly.empty())
            drawClippedPolyline(painter, poly, clip);
        poly.clear();
    };
    // A run of points beyond the same side of the plot is invisible but for its ends, which
    // carry the segments crossing into the plot; the points between are dropped.
    int runSide = 0;
    std::optional<QPointF> runLast;
    for (std::size_t k = 0; k < states.chunkCount(); ++k) {
        for (const PointState& p : states.chunk(k)) {
            const double px = L.toPx(p.x());
            const double py = L.toPy(p.y());
            if (!std::isfinite(px) || !std::isfinite(py)) {
                if (runLast)
                    poly.push_back(*runLast);
                runLast.reset();
                runSide = 0;
                drawRun();
                continue;
            }
            const QPointF q(px, py);
            const int side = px < clip.left() ? -1 : px > clip.right() ? 1 : 0;
            if (side != 0 && side == runSide) {
                runLast = q;
                continue;
            }
            if (runLast)
                poly.push_back(*runLast);
            runLast.reset();
            runSide = side;
            poly.push_back(q);
        }
    }
    if (runLast)
        poly.push_back(*runLast);
    drawRun();
}

bool LinePainter::drawDense(QPainter& painter, const SeriesFrame& s, const Layout& L, const QColor& color)
{
    const double left = L.plot.left();
    const auto columns = static_cast<long>(std::ceil(L.plot.width()));
    struct Span {
        float lo = std::numeric_limits<float>::infinity(); // smallest pixel y (highest value)
        float hi = -std::numeric_limits<float>::infinity();
        float first = 0;
        float last = 0;
        bool used = false;
        bool joinBefore = false; // a finite point came right before, in the column before
    };
    // Columns -1 and `columns` gather the points beyond either side.
    std::vector<Span> spans(static_cast<std::size_t>(columns + 2));
    const double ax = L.plot.width() / L.x.span();
    const double bx = -L.x.from * ax; // column position relative to the plot's left edge
    const double ay = -L.plot.height() / L.y.span();
    const double by = L.plot.bottom() - L.y.from * ay;
    const double yTop = L.plot.top() - 4;
    const double yBottom = L.plot.bottom() + 4;
    const double lastColumn = static_cast<double>(columns);
    long previous = LONG_MIN;
    std::size_t visible = 0;
    const auto& states = s.points.states;
    for (std::size_t k = 0; k < states.chunkCount(); ++k) {
        for (const PointState& p : states.chunk(k)) {
            const double cx = p.x() * ax + bx;
            const double py = p.y() * ay + by;
            if (!std::isfinite(cx) || !std::isfinite(py)) {
                previous = LONG_MIN;
                continue;
            }
            const long b = cx < 0 ? -1 : static_cast<long>(std::min(cx, lastColumn));
            visible += (b >= 0 && b < columns) ? 1 : 0;
            Span& sp = spans[static_cast<std::size_t>(b + 1)];
            const float y = static_cast<float>(py < yTop ? yTop : py > yBottom ? yBottom : py);
            if (!sp.used) {
                sp.used = true;
                sp.first = y;
                sp.joinBefore = previous == b - 1;
            }
            sp.lo = std::min(sp.lo, y);
            sp.hi = std::max(sp.hi, y);
            sp.last = y;
            previous = b;
        }
    }
    if (visible <= static_cast<std::size_t>(2 * columns))
        return false;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int x0 = static_cast<int>(std::lround(left));
    // Each column's span is written straight into the image rows where the painter allows it;
    // the pixels are those fillRect would set.
    const auto target = color.alpha() == 255 ? PixelTarget::of(painter) : std::nullopt;
    const QRgb rgb = color.rgba();
    for (long b = 0; b < columns; ++b) {
        const Span& sp = spans[static_cast<std::size_t>(b + 1)];
        if (!sp.used)
            continue;
        float lo = sp.lo, hi = sp.hi;
        const Span& before = spans[static_cast<std::size_t>(b)];
        if (sp.joinBefore && before.used) {
            lo = std::min(lo, before.last);
            hi = std::max(hi, before.last);
        }
        const int top = static_cast<int>(std::floor(lo));
        const int bottom = std::max(top + 1, static_cast<int>(std::ceil(hi)));
        if (target)
            target->fillColumn(x0 + static_cast<int>(b), top, bottom, rgb);
        else
            painter.fillRect(QRect(x0 + static_cast<int>(b), top, 1, bottom - top), color);
    }
    painter.restore();
    return true;
}

} // namespace chartkit::detail
