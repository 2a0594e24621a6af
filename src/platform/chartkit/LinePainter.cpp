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

std::optional<LinePainter::DenseLine> LinePainter::dense(const SeriesFrame& s, const Layout& L, Cache& cache)
{
    if (s.points.empty() || !denseSpans(s, L, cache))
        return std::nullopt;
    return DenseLine { cache.tops, cache.bottoms, QColor::fromRgba(s.brush.effectiveRgba()) };
}

void LinePainter::drawSparse(QPainter& painter, const SeriesFrame& s, const Layout& L)
{
    if (s.points.empty())
        return;
    const QColor color = QColor::fromRgba(s.brush.effectiveRgba());
    const auto columns = static_cast<long>(std::ceil(L.plot.width()));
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

bool LinePainter::denseSpansOfAnyPoints(
    const SeriesFrame& s, const Layout& L, std::vector<int>& tops, std::vector<int>& bottoms)
{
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
    tops.assign(static_cast<std::size_t>(columns), 0);
    bottoms.assign(static_cast<std::size_t>(columns), 0);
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
        tops[static_cast<std::size_t>(b)] = top;
        bottoms[static_cast<std::size_t>(b)] = std::max(top + 1, static_cast<int>(std::ceil(hi)));
    }
    return true;
}

bool LinePainter::denseSpans(const SeriesFrame& s, const Layout& L, Cache& c)
{
    const auto columns = static_cast<long>(std::ceil(L.plot.width()));
    const double ax = L.plot.width() / L.x.span();
    const double bx = -L.x.from * ax;
    const double ay = -L.plot.height() / L.y.span();
    const double by = L.plot.bottom() - L.y.from * ay;
    const double yTop = L.plot.top() - 4;
    const double yBottom = L.plot.bottom() + 4;
    const double lastColumn = static_cast<double>(columns);
    const auto& xs = s.points.xs();
    const auto& ys = s.points.ys();
    const std::size_t n = xs.size();

    // Which points each pixel column holds: found again only when the X values or the
    // horizontal layout change.
    const std::array<double, 3> xKey { ax, bx, lastColumn };
    if (c.columns.look(xs) || !c.startsValid || c.xKey != xKey) {
        c.xKey = xKey;
        c.startsValid = c.columns.ascending && std::isfinite(xs[0] * ax + bx) && std::isfinite(xs[n - 1] * ax + bx);
        c.spansValid = false;
        if (c.startsValid)
            PixelColumns::starts(xs, 0, n, -1, columns,
                [&](double x) {
                    const double cx = x * ax + bx;
                    return cx < 0 ? -1L : static_cast<long>(std::min(cx, lastColumn));
                },
                c.starts);
    }
    if (!c.startsValid)
        return denseSpansOfAnyPoints(s, L, c.tops, c.bottoms);

    // The span of each column: found again only when the Y values or the vertical layout change
    // too. The lowest and highest pixel of a column are those of its highest and lowest value (the
    // placement is monotonic), so a column costs a pass over its values.
    const std::array<double, 4> yKey { ay, by, yTop, yBottom };
    if (!c.spansValid || c.yKey != yKey || !c.ys.sharesStorageWith(ys)) {
        c.ys = ys;
        c.yKey = yKey;
        bool finite = true; // every point can be placed (else the spans are not used)
        auto pixelY = [&](double py) { return static_cast<float>(py < yTop ? yTop : py > yBottom ? yBottom : py); };
        const auto slotCount = static_cast<std::size_t>(columns + 2); // columns -1 .. columns
        std::vector<float> lo(slotCount), hi(slotCount), last(slotCount);
        std::vector<char> used(slotCount, 0);
        const std::size_t chunkSize = ys.chunkSize();
        for (std::size_t k = 0; k < slotCount && finite; ++k) {
            const std::size_t i0 = c.starts[k], i1 = c.starts[k + 1];
            if (i0 == i1)
                continue;
            double highest = -INFINITY, lowest = INFINITY;
            bool nan = false;
            for (std::size_t i = i0; i < i1;) {
                const auto chunk = ys.chunk(i / chunkSize);
                const std::size_t offset = i % chunkSize;
                const std::size_t len = std::min(chunk.size() - offset, i1 - i);
                const double* v = chunk.data() + offset;
                for (std::size_t j = 0; j < len; ++j) {
                    highest = v[j] > highest ? v[j] : highest;
                    lowest = v[j] < lowest ? v[j] : lowest;
                    nan = nan || v[j] != v[j];
                }
                i += len;
            }
            const double pyHighest = highest * ay + by;
            const double pyLowest = lowest * ay + by;
            if (nan || !std::isfinite(pyHighest) || !std::isfinite(pyLowest)) {
                finite = false;
                break;
            }
            used[k] = 1;
            lo[k] = pixelY(pyHighest);
            hi[k] = pixelY(pyLowest);
            last[k] = pixelY(ys[i1 - 1] * ay + by);
        }
        c.spansValid = finite;
        if (!finite)
            return denseSpansOfAnyPoints(s, L, c.tops, c.bottoms);
        const std::size_t visible = c.starts[static_cast<std::size_t>(columns + 1)] - c.starts[1];
        c.dense = visible > static_cast<std::size_t>(2 * columns);
        if (c.dense) {
            c.tops.assign(static_cast<std::size_t>(columns), 0);
            c.bottoms.assign(static_cast<std::size_t>(columns), 0);
            for (std::size_t k = 1; k <= static_cast<std::size_t>(columns); ++k) {
                if (!used[k])
                    continue;
                // Joined to the last point of the column before, when that column has points.
                float top = lo[k], bottom = hi[k];
                if (used[k - 1]) {
                    top = std::min(top, last[k - 1]);
                    bottom = std::max(bottom, last[k - 1]);
                }
                const int t = static_cast<int>(std::floor(top));
                c.tops[k - 1] = t;
                c.bottoms[k - 1] = std::max(t + 1, static_cast<int>(std::ceil(bottom)));
            }
        }
    }
    return c.dense;
}

void LinePainter::fillDense(QPainter& painter, const Layout& L, std::span<const DenseLine> lines)
{
    if (lines.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int x0 = static_cast<int>(std::lround(L.plot.left()));
    // Opaque spans are written straight into the image rows where the painter allows it, the
    // lines of a run together; the pixels are those fillRect would set.
    const auto target = PixelTarget::of(painter);
    std::vector<QRgb> colors(lines.size());
    std::vector<PixelTarget::ColumnSpans> run;
    auto flush = [&] {
        if (!run.empty())
            target->fillColumns(x0, run);
        run.clear();
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const DenseLine& line = lines[i];
        if (target && line.color.alpha() == 255) {
            colors[i] = line.color.rgba();
            run.push_back({ line.tops, line.bottoms, std::span(&colors[i], 1) });
            continue;
        }
        flush();
        for (std::size_t b = 0; b < line.tops.size(); ++b)
            if (line.bottoms[b] > line.tops[b])
                painter.fillRect(
                    QRect(x0 + static_cast<int>(b), line.tops[b], 1, line.bottoms[b] - line.tops[b]), line.color);
    }
    flush();
    painter.restore();
}

} // namespace chartkit::detail
