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
    auto clampY = [&](double py) { return std::clamp(py, L.plot.top() - 2, L.plot.bottom() + 2); };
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
            if (best[b] != SIZE_MAX) {
                // The height grows with the distance from the base on either side (toPy is
                // monotonic), so a value no farther out on the same side cannot be taller.
                const double top = bestY[b];
                if (y >= baseValue ? top >= baseValue && y <= top : top < baseValue && y >= top)
                    return;
            }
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
            const double py = clampY(L.toPy(y));
            out.push_back(
                { i, QRectF(QPointF(px - w / 2, std::min(py, base)), QPointF(px + w / 2, std::max(py, base))),
                    colorOf(i) });
        });
        return out;
    }
    for (std::size_t b = 0; b < width; ++b) {
        if (best[b] == SIZE_MAX)
            continue;
        const double py = clampY(L.toPy(ys[best[b]]));
        const double x0 = L.plot.left() + static_cast<double>(b);
        out.push_back({ best[b], QRectF(QPointF(x0, std::min(py, base)), QPointF(x0 + 1, std::max(py, base))),
            colorOf(best[b]) });
    }
    return out;
}

void ColumnPainter::draw(QPainter& painter, const SeriesFrame& s, const Layout& L, bool antialias)
{
    const auto columns = rects(s, L);
    const bool dense = columns.size() > 1 && columns[0].rect.width() <= 1.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, antialias && !dense);
    // One-pixel columns of opaque colours are written straight into the image rows, rounded
    // as the raster engine rounds an aliased rectangle.
    const auto target = dense ? PixelTarget::of(painter) : std::nullopt;
    for (const auto& c : columns) {
        if (target && qAlpha(c.color) == 255) {
            const int x = qRound(c.rect.left());
            if (qRound(c.rect.right()) == x + 1) {
                target->fillColumn(x, qRound(c.rect.top()), qRound(c.rect.bottom()), c.color);
                continue;
            }
        }
        painter.fillRect(c.rect, QColor::fromRgba(qUnpremultiply(c.color)));
    }
    painter.restore();
}

} // namespace chartkit::detail
