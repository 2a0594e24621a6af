#include "platform/chartkit/ColumnPainter.h"

#include "platform/chartkit/PixelTarget.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace chartkit::detail {

namespace {

QRgb premultiplied(const Brush& b)
{
    return qPremultiply(b.effectiveRgba());
}

// The pixel row of value y, kept within a little of the plot.
double clampedPy(const Layout& L, double y)
{
    return std::clamp(L.toPy(y), L.plot.top() - 2, L.plot.bottom() + 2);
}

// Whether value y makes no taller column than `tallest` does. The height grows with the distance
// from the base on either side (toPy is monotonic), so a value no farther out on the same side
// cannot be taller.
bool noTaller(double y, double tallest, double baseValue)
{
    return y >= baseValue ? tallest >= baseValue && y <= tallest : tallest < baseValue && y >= tallest;
}

// The column one pixel wide at pixel column b of the plot, from the base to value y.
QRectF pixelColumn(const Layout& L, std::size_t b, double y, double base)
{
    const double py = clampedPy(L, y);
    const double x0 = L.plot.left() + static_cast<double>(b);
    return QRectF(QPointF(x0, std::min(py, base)), QPointF(x0 + 1, std::max(py, base)));
}

} // namespace

std::vector<ColumnRect> ColumnPainter::rects(const SeriesFrame& s, const Layout& L)
{
    std::vector<ColumnRect> out;
    const PointStore& points = s.points;
    if (points.empty())
        return out;
    const double baseValue = std::clamp(0.0, L.y.from, L.y.to);
    const double base = L.toPy(baseValue);
    const QRgb seriesColor = premultiplied(s.brush);
    auto colorOf = [&](std::size_t i) {
        const auto& brush = points.brush(i);
        return brush ? premultiplied(*brush) : seriesColor;
    };
    const auto& xs = points.xs();
    const auto& ys = points.ys();
    // Calls f(index, x, y) for every point inside the X range with a finite Y.
    auto forVisible = [&](auto&& f) {
        std::size_t i = 0;
        for (std::size_t k = 0; k < xs.chunkCount(); ++k) {
            const auto xc = xs.chunk(k);
            const auto yc = ys.chunk(k);
            for (std::size_t j = 0; j < xc.size(); ++j, ++i)
                if (L.x.contains(xc[j]) && std::isfinite(yc[j]))
                    f(i, xc[j], yc[j]);
        }
    };

    // One pass finds the spacing of neighbouring visible columns, in pixels, and the tallest
    // column of each pixel column, which is what is drawn when they are dense. The quick pass
    // places points with a multiplication and falls back to the exact placement wherever the two
    // could differ (near a pixel edge); it settles only dense data, which the exact pass redoes
    // otherwise.
    const auto width = static_cast<std::size_t>(std::max(1.0, std::ceil(L.plot.width())));
    std::vector<std::size_t> best;
    std::vector<double> height;
    std::vector<double> bestY;
    std::size_t visible = 0;
    double spacing = std::numeric_limits<double>::infinity();
    const double perUnit = L.plot.width() / L.x.span();
    constexpr double kMargin = 1e-6; // far beyond the rounding of either placement, in pixels
    auto pass = [&](bool quick) {
        best.assign(width, SIZE_MAX);
        height.assign(width, -1);
        bestY.assign(width, 0);
        visible = 0;
        spacing = std::numeric_limits<double>::infinity();
        double prev = std::numeric_limits<double>::quiet_NaN();
        forVisible([&](std::size_t i, double x, double y) {
            ++visible;
            std::size_t b;
            if (quick) {
                const double px = (x - L.x.from) * perUnit;
                if (std::isfinite(prev) && std::abs(px - prev) >= kMargin)
                    spacing = std::min(spacing, std::abs(px - prev));
                prev = px;
                const double edge = px - std::floor(px);
                b = px > kMargin && edge > kMargin && edge < 1 - kMargin
                    ? std::min(width - 1, static_cast<std::size_t>(px))
                    : std::min(width - 1, static_cast<std::size_t>(std::max(0.0, L.toPx(x) - L.plot.left())));
            } else {
                const double px = L.toPx(x);
                if (std::isfinite(prev) && px != prev)
                    spacing = std::min(spacing, std::abs(px - prev));
                prev = px;
                b = std::min(width - 1, static_cast<std::size_t>(std::max(0.0, px - L.plot.left())));
            }
            if (best[b] != SIZE_MAX && noTaller(y, bestY[b], baseValue))
                return;
            const double h = std::abs(L.toPy(y) - base);
            if (h > height[b]) {
                height[b] = h;
                best[b] = i;
                bestY[b] = y;
            }
        });
    };
    pass(true);
    if (!(spacing < 2.0 - kMargin))
        pass(false);
    if (visible == 0)
        return out;
    if (spacing >= 2.0) {
        const double w
            = std::isfinite(spacing) ? std::max(1.0, spacing * 0.7) : std::min(40.0, L.plot.width() * 0.5);
        out.reserve(visible);
        forVisible([&](std::size_t i, double x, double y) {
            const double px = L.toPx(x);
            const double py = clampedPy(L, y);
            out.push_back(
                { i, QRectF(QPointF(px - w / 2, std::min(py, base)), QPointF(px + w / 2, std::max(py, base))),
                    colorOf(i) });
        });
        return out;
    }
    for (std::size_t b = 0; b < width; ++b) {
        if (best[b] == SIZE_MAX)
            continue;
        out.push_back({ best[b], pixelColumn(L, b, ys[best[b]], base), colorOf(best[b]) });
    }
    return out;
}

const std::vector<ColumnRect>* ColumnPainter::denseRects(const SeriesFrame& s, const Layout& L, Cache& c)
{
    const PointStore& points = s.points;
    const auto& xs = points.xs();
    const auto& ys = points.ys();
    constexpr double kMargin = 1e-6; // as in rects()

    // Which points each pixel column holds, and whether the columns stand closer than two pixels:
    // found again only when the X values or the horizontal layout change.
    const std::array<double, 4> xKey { L.x.from, L.x.to, L.plot.left(), L.plot.width() };
    if (c.columns.look(xs) || !c.xValid || c.xKey != xKey) {
        c.xKey = xKey;
        c.xValid = c.columns.ascending;
        c.yValid = false;
        if (c.xValid) {
            auto firstIndex = [&](auto&& past) {
                std::size_t a = 0, z = xs.size();
                while (a < z) {
                    const std::size_t m = a + (z - a) / 2;
                    if (past(xs[m]))
                        a = m + 1;
                    else
                        z = m;
                }
                return a;
            };
            c.first = firstIndex([&](double x) { return x < L.x.from; });
            c.end = firstIndex([&](double x) { return x <= L.x.to; });
            const auto width = static_cast<long>(std::max(1.0, std::ceil(L.plot.width())));
            PixelColumns::starts(xs, c.first, c.end, 0, width - 1,
                [&](double x) {
                    return std::min(width - 1, static_cast<long>(std::max(0.0, L.toPx(x) - L.plot.left())));
                },
                c.starts);
            // The spacing as rects() finds it: the quick placement, then the exact one unless
            // the quick one settles it.
            const double perUnit = L.plot.width() / L.x.span();
            double quick = std::numeric_limits<double>::infinity();
            double exact = quick;
            double prev = std::numeric_limits<double>::quiet_NaN();
            for (std::size_t i = c.first; i < c.end; ++i) {
                const double px = (xs[i] - L.x.from) * perUnit;
                if (std::isfinite(prev) && std::abs(px - prev) >= kMargin)
                    quick = std::min(quick, std::abs(px - prev));
                prev = px;
            }
            if (!(quick < 2.0 - kMargin)) {
                prev = std::numeric_limits<double>::quiet_NaN();
                for (std::size_t i = c.first; i < c.end; ++i) {
                    const double px = L.toPx(xs[i]);
                    if (std::isfinite(prev) && px != prev)
                        exact = std::min(exact, std::abs(px - prev));
                    prev = px;
                }
            }
            c.dense = quick < 2.0 - kMargin || exact < 2.0;
        }
    }
    if (!c.xValid || !c.dense)
        return nullptr;

    // The tallest point of each pixel column: found again only when the Y values or the vertical
    // layout change too.
    const std::array<double, 4> yKey { L.y.from, L.y.to, L.plot.top(), L.plot.bottom() };
    if (!c.yValid || c.yKey != yKey || !c.ys.sharesStorageWith(ys)) {
        c.ys = ys;
        c.yKey = yKey;
        c.yValid = true;
        c.rects.clear();
        c.finite = true;
        for (std::size_t i = c.first; i < c.end && c.finite; ++i)
            c.finite = std::isfinite(ys[i]);
        if (c.finite) {
            const double baseValue = std::clamp(0.0, L.y.from, L.y.to);
            const double base = L.toPy(baseValue);
            for (std::size_t b = 0; b + 1 < c.starts.size(); ++b) {
                std::size_t best = SIZE_MAX;
                double height = -1, bestY = 0;
                for (std::size_t i = c.starts[b]; i < c.starts[b + 1]; ++i) {
                    const double y = ys[i];
                    if (best != SIZE_MAX && noTaller(y, bestY, baseValue))
                        continue;
                    const double h = std::abs(L.toPy(y) - base);
                    if (h > height) {
                        height = h;
                        best = i;
                        bestY = y;
                    }
                }
                if (best == SIZE_MAX)
                    continue;
                c.rects.push_back({ best, pixelColumn(L, b, ys[best], base), 0 });
            }
        }
    }
    if (!c.finite)
        return nullptr;
    const QRgb seriesColor = premultiplied(s.brush);
    for (auto& r : c.rects) {
        const auto& brush = points.brush(r.index);
        r.color = brush ? premultiplied(*brush) : seriesColor;
    }
    return &c.rects;
}

bool ColumnPainter::SpanBuffer::add(const ColumnRect& c)
{
    // Rounded as the raster engine rounds an aliased rectangle.
    if (qAlpha(c.color) != 255)
        return false;
    const int x = qRound(c.rect.left());
    if (qRound(c.rect.right()) != x + 1)
        return false;
    if (tops.empty())
        x0 = x;
    const auto k = static_cast<std::size_t>(x - x0);
    if (x < x0 || k >= 1 << 16)
        return false;
    if (k >= tops.size()) {
        tops.resize(k + 1, 0);
        bottoms.resize(k + 1, 0);
        colors.resize(k + 1, 0);
    }
    tops[k] = qRound(c.rect.top());
    bottoms[k] = qRound(c.rect.bottom());
    colors[k] = c.color;
    return true;
}

std::optional<PixelTarget::ColumnSpans> ColumnPainter::denseSpans(
    const SeriesFrame& s, const Layout& L, Cache& cache, int& x)
{
    const std::vector<ColumnRect>* columns = denseRects(s, L, cache);
    if (!columns || columns->size() < 2)
        return std::nullopt;
    SpanBuffer& spans = cache.spans;
    spans.clear();
    for (const auto& c : *columns)
        if (!spans.add(c))
            return std::nullopt;
    x = spans.x0;
    return PixelTarget::ColumnSpans { spans.tops, spans.bottoms, spans.colors };
}

void ColumnPainter::draw(QPainter& painter, const SeriesFrame& s, const Layout& L, bool antialias, Cache& cache)
{
    std::vector<ColumnRect> own;
    const std::vector<ColumnRect>* found = denseRects(s, L, cache);
    if (!found) {
        own = rects(s, L);
        found = &own;
    }
    const std::vector<ColumnRect>& columns = *found;
    const bool dense = columns.size() > 1 && columns[0].rect.width() <= 1.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, antialias && !dense);
    // One-pixel columns of opaque colours are written straight into the image rows, row by row;
    // the others go through QPainter.
    const auto target = dense ? PixelTarget::of(painter) : std::nullopt;
    SpanBuffer& spans = cache.spans;
    spans.clear();
    for (const auto& c : columns)
        if (!target || !spans.add(c))
            painter.fillRect(c.rect, QColor::fromRgba(qUnpremultiply(c.color)));
    if (target && !spans.tops.empty()) {
        const PixelTarget::ColumnSpans layer { spans.tops, spans.bottoms, spans.colors };
        target->fillColumns(spans.x0, std::span(&layer, 1));
    }
    painter.restore();
}

} // namespace chartkit::detail
