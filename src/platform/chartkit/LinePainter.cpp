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
    if (s.points.empty())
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
    poly.reserve(std::min<std::size_t>(s.points.size(), static_cast<std::size_t>(columns) * 2 + 8));
    auto drawRun = [&] {
        if (!poly.empty())
            drawClippedPolyline(painter, poly, clip);
        poly.clear();
    };
    // A run of points beyond the same side of the plot is invisible but for its ends, which
    // carry the segments crossing into the plot; the points between are dropped.
    int runSide = 0;
    std::optional<QPointF> runLast;
    const auto& xs = s.points.xs();
    const auto& ys = s.points.ys();
    for (std::size_t k = 0; k < xs.chunkCount(); ++k) {
        const auto xc = xs.chunk(k);
        const auto yc = ys.chunk(k);
        for (std::size_t i = 0; i < xc.size(); ++i) {
            const double px = L.toPx(xc[i]);
            const double py = L.toPy(yc[i]);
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
    auto pixelY = [&](double py) { return static_cast<float>(py < yTop ? yTop : py > yBottom ? yBottom : py); };
    std::size_t visible = 0;
    // Consecutive points of one column form a run, gathered in registers and merged into the
    // column's span when the run ends: min, max and the clamp to the plot commute, so the spans
    // are those of merging point by point.
    long run = LONG_MIN; // column of the run; LONG_MIN after a gap (or before the first point)
    double runLo = 0, runHi = 0, runLast = 0;
    std::size_t runCount = 0;
    auto endRun = [&] {
        if (run == LONG_MIN)
            return;
        Span& sp = spans[static_cast<std::size_t>(run + 1)];
        sp.lo = std::min(sp.lo, pixelY(runLo));
        sp.hi = std::max(sp.hi, pixelY(runHi));
        sp.last = pixelY(runLast);
        if (run >= 0 && run < columns)
            visible += runCount;
    };
    const auto& xs = s.points.xs();
    const auto& ys = s.points.ys();
    for (std::size_t k = 0; k < xs.chunkCount(); ++k) {
        const double* xc = xs.chunk(k).data();
        const double* yc = ys.chunk(k).data();
        for (std::size_t i = 0, n = xs.chunk(k).size(); i < n; ++i) {
            const double cx = xc[i] * ax + bx;
            const double py = yc[i] * ay + by;
            if (!std::isfinite(cx) || !std::isfinite(py)) {
                endRun();
                run = LONG_MIN;
                continue;
            }
            const long b = cx < 0 ? -1 : static_cast<long>(std::min(cx, lastColumn));
            if (b != run) {
                endRun();
                Span& sp = spans[static_cast<std::size_t>(b + 1)];
                if (!sp.used) {
                    sp.used = true;
                    sp.joinBefore = run == b - 1;
                }
                run = b;
                runLo = runHi = py;
                runCount = 0;
            }
            runLo = std::min(runLo, py);
            runHi = std::max(runHi, py);
            runLast = py;
            ++runCount;
        }
    }
    endRun();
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
