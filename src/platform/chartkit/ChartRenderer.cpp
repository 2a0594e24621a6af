#include "platform/chartkit/ChartRenderer.h"

#include "platform/chartkit/Crosshair.h"
#include "platform/chartkit/Tooltip.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>

namespace chartkit::detail {

namespace {

constexpr double kPadding = 14; // so that margins of -10 still leave room for the texts
constexpr double kMajorTick = 5;
constexpr double kMinorTick = 3;
constexpr int kMaxImageSide = 32767;

bool needsData(const AxisFrame& a)
{
    return !(a.min && std::isfinite(*a.min) && a.max && std::isfinite(*a.max));
}

QRgb premultiplied(const Brush& b)
{
    return qPremultiply(b.effectiveRgba());
}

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

// Where painting can write pixels itself: a raster engine on a 32-bit image, moved by whole
// pixels only, full opacity, source-over, a rectangular clip. Anything else goes through
// QPainter.
struct PixelTarget {
    QImage* image = nullptr;
    int dx = 0, dy = 0; // logical to device
    QRect clip; // device pixels that may be written
};

std::optional<PixelTarget> pixelTarget(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image)
        return std::nullopt;
    auto* image = static_cast<QImage*>(engine->paintDevice());
    const auto format = image->format();
    // A shared image would be copied by bits(), away from the buffer the painter draws on.
    if (!image->isDetached())
        return std::nullopt;
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32
        && format != QImage::Format_ARGB32)
        return std::nullopt;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy())
        || image->devicePixelRatio() != 1.0 || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    PixelTarget target;
    target.image = image;
    target.dx = static_cast<int>(t.dx());
    target.dy = static_cast<int>(t.dy());
    target.clip = image->rect();
    if (painter.hasClipping()) {
        const QRegion clip = painter.clipRegion();
        if (clip.rectCount() > 1)
            return std::nullopt;
        target.clip &= clip.boundingRect().translated(target.dx, target.dy);
    }
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) {
        if (system.rectCount() > 1)
            return std::nullopt;
        target.clip &= system.boundingRect();
    }
    return target;
}

// Fills column x, rows top .. bottom - 1 (logical pixels) with an opaque colour, within the clip.
void fillColumn(const PixelTarget& t, int x, int top, int bottom, QRgb rgb)
{
    x += t.dx;
    if (x < t.clip.left() || x > t.clip.right())
        return;
    const int y0 = std::max(top + t.dy, t.clip.top());
    const int y1 = std::min(bottom + t.dy, t.clip.bottom() + 1);
    const qsizetype stride = t.image->bytesPerLine();
    uchar* row = t.image->bits() + static_cast<qsizetype>(y0) * stride + static_cast<qsizetype>(x) * 4;
    for (int y = y0; y < y1; ++y, row += stride)
        *reinterpret_cast<QRgb*>(row) = rgb;
}

QStringList tooltipLines(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return text.split(breaks);
}

} // namespace

QImage rasterizeHeatmap(const HeatmapGrid& grid, const BrushScale& scale, const AxisScale& xs,
    const AxisScale& ys, int width, int height)
{
    HeatmapRaster raster;
    return raster.update(grid, std::make_shared<const BrushScale>(scale), xs, ys, width, height);
}

Layout ChartRenderer::layout(const ChartFrame& frame, const QRectF& bounds) const
{
    Layout L;
    L.bounds = bounds;
    L.x = resolveAxis(frame.x, needsData(frame.x) ? dataRange(frame, AxisKind::X) : std::nullopt);
    L.y = resolveAxis(frame.y, needsData(frame.y) ? dataRange(frame, AxisKind::Y) : std::nullopt);
    auto texts = [](const AxisFrame& a, const AxisScale& s, std::vector<Layout::Tick>& out) {
        for (double v : s.ticks())
            out.push_back({ v, a.axis ? a.axis->textForValue(v, s.step) : formatTickValue(v, s.step) });
    };
    texts(frame.x, L.x, L.xTicks);
    texts(frame.y, L.y, L.yTicks);

    const Margin& m = frame.margin;
    const QRectF outer
        = bounds.adjusted(kPadding + m.left, kPadding + m.top, -(kPadding + m.right), -(kPadding + m.bottom));
    const QFontMetricsF fx(frame.x.font), fy(frame.y.font), cx(frame.x.captionFont), cy(frame.y.captionFont);
    double yLabelWidth = 0;
    for (const auto& t : L.yTicks)
        yLabelWidth = std::max(yLabelWidth, fy.horizontalAdvance(t.text));
    const double left
        = outer.left() + (frame.y.caption.isEmpty() ? 0 : cy.height() + 4) + yLabelWidth + 4 + kMajorTick;
    const double bottom
        = outer.bottom() - (frame.x.caption.isEmpty() ? 0 : cx.height() + 4) - fx.height() - 2 - kMajorTick;
    const double top = outer.top() + (L.yTicks.empty() ? 0 : fy.height() / 2);
    const double right
        = outer.right() - (L.xTicks.empty() ? 0 : fx.horizontalAdvance(L.xTicks.back().text) / 2);
    L.plot
        = QRectF(QPointF(std::round(left), std::round(top)), QPointF(std::round(right), std::round(bottom)));
    if (L.plot.width() < 1)
        L.plot.setWidth(1);
    if (L.plot.height() < 1)
        L.plot.setHeight(1);
    return L;
}

void ChartRenderer::render(QPainter& painter, const ChartFrame& frame, const QRectF& bounds)
{
    const Layout L = layout(frame, bounds);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, frame.antialias);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(bounds, QColor::fromRgba(frame.background.effectiveRgba()));

    painter.save();
    painter.setClipRect(L.plot, Qt::IntersectClip);
    // Grid lines.
    auto gridLines = [&](const GridLineStyle& style, const std::vector<Layout::Tick>& ticks, bool vertical) {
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
    gridLines(frame.xAlongY, L.xTicks, true);
    gridLines(frame.yAlongX, L.yTicks, false);

    for (const SeriesFrame& s : frame.series) {
        switch (s.kind) {
        case SeriesKind::Heatmap:
            drawHeatmap(painter, s, L);
            break;
        case SeriesKind::Line:
            drawLine(painter, s, L);
            break;
        case SeriesKind::Column:
            drawColumns(painter, s, L, frame.antialias);
            break;
        case SeriesKind::Bubble:
            drawBubbles(painter, s, L);
            break;
        }
    }
    drawLabels(painter, frame, L);
    drawCrosshairs(painter, frame, L);
    painter.restore();

    drawAxes(painter, frame, L);
    drawTooltips(painter, frame, L);
    painter.restore();
}

void ChartRenderer::drawHeatmap(QPainter& painter, const SeriesFrame& s, const Layout& L)
{
    if (!s.scale || s.grid.cellCount() == 0)
        return;
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize size(std::min(kMaxImageSide, static_cast<int>(std::lround(L.plot.width() * dpr))),
        std::min(kMaxImageSide, static_cast<int>(std::lround(L.plot.height() * dpr))));
    // Rasters of series no longer drawn are dropped; each series keeps its own.
    std::erase_if(m_rasters, [](const Raster& r) { return r.series.expired(); });
    auto it = std::find_if(m_rasters.begin(), m_rasters.end(),
        [&](const Raster& r) { return r.series.lock() == s.series; });
    if (it == m_rasters.end()) {
        m_rasters.push_back({ s.series, {} });
        it = std::prev(m_rasters.end());
    }
    const QImage& image = it->raster.update(s.grid, s.scale, L.x, L.y, size.width(), size.height());
    if (!image.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(L.plot, image);
        painter.restore();
    }
}

void ChartRenderer::drawLine(QPainter& painter, const SeriesFrame& s, const Layout& L)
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
    if (drawDenseLine(painter, s, L, color))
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

bool ChartRenderer::drawDenseLine(
    QPainter& painter, const SeriesFrame& s, const Layout& L, const QColor& color)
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
    const auto target = color.alpha() == 255 ? pixelTarget(painter) : std::nullopt;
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
            fillColumn(*target, x0 + static_cast<int>(b), top, bottom, rgb);
        else
            painter.fillRect(QRect(x0 + static_cast<int>(b), top, 1, bottom - top), color);
    }
    painter.restore();
    return true;
}

std::vector<ColumnRect> ChartRenderer::columnRects(const SeriesFrame& s, const Layout& L)
{
    std::vector<ColumnRect> out;
    const auto& states = s.points.states;
    if (states.empty())
        return out;
    const double baseValue = std::clamp(0.0, L.y.from, L.y.to);
    const double base = L.toPy(baseValue);
    const QRgb seriesColor = premultiplied(s.brush);
    auto colorOf = [&](const PointState& p) { return p.brush() ? premultiplied(*p.brush()) : seriesColor; };
    auto clampY = [&](double py) { return std::clamp(py, L.plot.top() - 2, L.plot.bottom() + 2); };

    // Spacing of neighbouring visible columns, in pixels.
    std::size_t visible = 0;
    double spacing = std::numeric_limits<double>::infinity();
    double prev = std::numeric_limits<double>::quiet_NaN();
    states.forEach([&](std::size_t, const PointState& p) {
        if (!L.x.contains(p.x()) || !std::isfinite(p.y()))
            return;
        ++visible;
        const double px = L.toPx(p.x());
        if (std::isfinite(prev) && px != prev)
            spacing = std::min(spacing, std::abs(px - prev));
        prev = px;
    });
    if (visible == 0)
        return out;
    if (spacing >= 2.0) {
        const double w
            = std::isfinite(spacing) ? std::max(1.0, spacing * 0.7) : std::min(40.0, L.plot.width() * 0.5);
        out.reserve(visible);
        states.forEach([&](std::size_t i, const PointState& p) {
            if (!L.x.contains(p.x()) || !std::isfinite(p.y()))
                return;
            const double px = L.toPx(p.x());
            const double py = clampY(L.toPy(p.y()));
            out.push_back(
                { i, QRectF(QPointF(px - w / 2, std::min(py, base)), QPointF(px + w / 2, std::max(py, base))),
                    colorOf(p) });
        });
        return out;
    }
    // Dense: the tallest column of each pixel column, with its brush.
    const auto width = static_cast<std::size_t>(std::max(1.0, std::ceil(L.plot.width())));
    std::vector<std::size_t> best(width, SIZE_MAX);
    std::vector<double> height(width, -1);
    states.forEach([&](std::size_t i, const PointState& p) {
        if (!L.x.contains(p.x()) || !std::isfinite(p.y()))
            return;
        const auto b
            = std::min(width - 1, static_cast<std::size_t>(std::max(0.0, L.toPx(p.x()) - L.plot.left())));
        const double h = std::abs(L.toPy(p.y()) - base);
        if (h > height[b]) {
            height[b] = h;
            best[b] = i;
        }
    });
    for (std::size_t b = 0; b < width; ++b) {
        if (best[b] == SIZE_MAX)
            continue;
        const PointState& p = states[best[b]];
        const double py = clampY(L.toPy(p.y()));
        const double x0 = L.plot.left() + static_cast<double>(b);
        out.push_back({ best[b], QRectF(QPointF(x0, std::min(py, base)), QPointF(x0 + 1, std::max(py, base))),
            colorOf(p) });
    }
    return out;
}

void ChartRenderer::drawColumns(QPainter& painter, const SeriesFrame& s, const Layout& L, bool antialias)
{
    const auto rects = columnRects(s, L);
    const bool dense = rects.size() > 1 && rects[0].rect.width() <= 1.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, antialias && !dense);
    // One-pixel columns of opaque colours are written straight into the image rows, rounded
    // as the raster engine rounds an aliased rectangle.
    const auto target = dense ? pixelTarget(painter) : std::nullopt;
    for (const auto& c : rects) {
        if (target && qAlpha(c.color) == 255) {
            const int x = qRound(c.rect.left());
            if (qRound(c.rect.right()) == x + 1) {
                fillColumn(*target, x, qRound(c.rect.top()), qRound(c.rect.bottom()), c.color);
                continue;
            }
        }
        painter.fillRect(c.rect, QColor::fromRgba(qUnpremultiply(c.color)));
    }
    painter.restore();
}

void ChartRenderer::drawBubbles(QPainter& painter, const SeriesFrame& s, const Layout& L)
{
    const Marker& m = s.marker;
    const double d = std::max(1.0, m.size);
    painter.save();
    painter.setPen(Qt::NoPen);
    s.points.states.forEach([&](std::size_t, const PointState& p) {
        if (!L.x.contains(p.x()) || !L.y.contains(p.y()))
            return;
        const QColor color = (p.brush() ? *p.brush() : m.brush).effectiveColor();
        painter.setBrush(color);
        const QPointF c(L.toPx(p.x()), L.toPy(p.y()));
        const QRectF box(c.x() - d / 2, c.y() - d / 2, d, d);
        switch (m.shape) {
        case MarkerShape::Circle:
        case MarkerShape::FlatCircle:
            painter.drawEllipse(box);
            break;
        case MarkerShape::Square:
            painter.drawRect(box);
            break;
        case MarkerShape::Diamond: {
            const QPointF pts[] = { { c.x(), box.top() }, { box.right(), c.y() }, { c.x(), box.bottom() },
                { box.left(), c.y() } };
            painter.drawPolygon(pts, 4);
            break;
        }
        case MarkerShape::Triangle: {
            const QPointF pts[]
                = { { c.x(), box.top() }, { box.right(), box.bottom() }, { box.left(), box.bottom() } };
            painter.drawPolygon(pts, 3);
            break;
        }
        }
    });
    painter.restore();
}

void ChartRenderer::drawLabels(QPainter& painter, const ChartFrame& frame, const Layout& L)
{
    painter.setFont(frame.x.font);
    painter.setPen(frame.x.textColor);
    for (const SeriesFrame& s : frame.series) {
        if (!s.points.labels)
            continue;
        for (const auto& [i, label] : *s.points.labels) {
            if (i >= s.points.states.size())
                continue;
            const PointState& p = s.points.states[i];
            if (L.x.contains(p.x()) && L.y.contains(p.y()))
                painter.drawText(QPointF(L.toPx(p.x()) + 6, L.toPy(p.y()) - 6), label);
        }
    }
}

void ChartRenderer::drawCrosshairs(QPainter& painter, const ChartFrame& frame, const Layout& L)
{
    for (const auto& ch : frame.crosshairs) {
        if (!ch->isVisible() && !ch->isMoving())
            continue;
        const double x = ch->xHairValue();
        const double y = ch->yHairValue();
        const QColor xc = ch->xHairColor();
        const QColor yc = ch->yHairColor();
        const double t = ch->thickness();
        if (xc.alpha() > 0 && L.x.contains(x)) {
            painter.setPen(QPen(xc, t));
            const double px = L.toPx(x);
            painter.drawLine(QPointF(px, L.plot.top()), QPointF(px, L.plot.bottom()));
        }
        if (yc.alpha() > 0 && L.y.contains(y)) {
            painter.setPen(QPen(yc, t));
            const double py = L.toPy(y);
            painter.drawLine(QPointF(L.plot.left(), py), QPointF(L.plot.right(), py));
        }
    }
}

void ChartRenderer::drawAxes(QPainter& painter, const ChartFrame& frame, const Layout& L)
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
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.setPen(QPen(ya.color, 1));
    painter.drawLine(plot.bottomLeft(), plot.topLeft());

    auto minorValues = [](const AxisScale& s) {
        std::vector<double> out;
        for (double v : s.ticks())
            for (double m : { v - s.step / 2, v + s.step / 2 })
                if (s.contains(m) && (out.empty() || out.back() != m))
                    out.push_back(m);
        return out;
    };
    // X ticks and labels.
    painter.setPen(QPen(xa.minorTickColor, 1));
    for (double v : minorValues(L.x)) {
        const double px = L.toPx(v);
        painter.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + kMinorTick));
    }
    const QFontMetricsF fx(xa.font);
    painter.setFont(xa.font);
    double lastRight = -std::numeric_limits<double>::infinity();
    for (const auto& t : L.xTicks) {
        const double px = L.toPx(t.value);
        painter.setPen(QPen(xa.majorTickColor, 1));
        painter.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + kMajorTick));
        const double w = fx.horizontalAdvance(t.text);
        if (px - w / 2 < lastRight + 4)
            continue;
        painter.setPen(xa.textColor);
        painter.drawText(QPointF(px - w / 2, plot.bottom() + kMajorTick + 2 + fx.ascent()), t.text);
        lastRight = px + w / 2;
    }
    if (!xa.caption.isEmpty()) {
        const QFontMetricsF cx(xa.captionFont);
        painter.setFont(xa.captionFont);
        painter.setPen(xa.captionColor);
        const double w = cx.horizontalAdvance(xa.caption);
        painter.drawText(QPointF(plot.center().x() - w / 2,
                             plot.bottom() + kMajorTick + 2 + fx.height() + 4 + cx.ascent()),
            xa.caption);
    }
    // Y ticks and labels.
    painter.setPen(QPen(ya.minorTickColor, 1));
    for (double v : minorValues(L.y)) {
        const double py = L.toPy(v);
        painter.drawLine(QPointF(plot.left() - kMinorTick, py), QPointF(plot.left(), py));
    }
    const QFontMetricsF fy(ya.font);
    painter.setFont(ya.font);
    double lastTop = std::numeric_limits<double>::infinity();
    double labelWidth = 0;
    for (const auto& t : L.yTicks)
        labelWidth = std::max(labelWidth, fy.horizontalAdvance(t.text));
    for (const auto& t : L.yTicks) {
        const double py = L.toPy(t.value);
        painter.setPen(QPen(ya.majorTickColor, 1));
        painter.drawLine(QPointF(plot.left() - kMajorTick, py), QPointF(plot.left(), py));
        if (py + fy.height() / 2 > lastTop - 1)
            continue;
        painter.setPen(ya.textColor);
        const double w = fy.horizontalAdvance(t.text);
        painter.drawText(
            QPointF(plot.left() - kMajorTick - 4 - w, py - fy.height() / 2 + fy.ascent()), t.text);
        lastTop = py - fy.height() / 2;
    }
    if (!ya.caption.isEmpty()) {
        const QFontMetricsF cy(ya.captionFont);
        painter.save();
        painter.setFont(ya.captionFont);
        painter.setPen(ya.captionColor);
        const double w = cy.horizontalAdvance(ya.caption);
        const double x = plot.left() - kMajorTick - 4 - labelWidth - 4 - cy.descent();
        painter.translate(x, plot.center().y() + w / 2);
        painter.rotate(-90);
        painter.drawText(QPointF(0, 0), ya.caption);
        painter.restore();
    }
}

void ChartRenderer::drawTooltips(QPainter& painter, const ChartFrame& frame, const Layout& L)
{
    for (const SeriesFrame& s : frame.series) {
        if (!s.points.tooltips)
            continue;
        const double lift = s.kind == SeriesKind::Bubble ? s.marker.size / 2 + 4 : 6;
        for (const auto& [i, tooltip] : *s.points.tooltips) {
            if (i >= s.points.states.size() || !tooltip->isVisible())
                continue;
            const PointState& p = s.points.states[i];
            // A column reaching beyond the visible range is clipped at the axis; so is its anchor.
            const double anchorY = s.kind == SeriesKind::Column ? std::clamp(p.y(), L.y.from, L.y.to) : p.y();
            if (!L.x.contains(p.x()) || !L.y.contains(anchorY))
                continue;
            const Tooltip::Style st = tooltip->style();
            const QStringList lines = tooltipLines(tooltip->text());
            const QFontMetricsF fm(st.font);
            double w = 0;
            for (const QString& line : lines)
                w = std::max(w, fm.horizontalAdvance(line));
            w += st.padding.left + st.padding.right;
            const double h = lines.size() * fm.lineSpacing() + st.padding.top + st.padding.bottom;
            const QPointF anchor(L.toPx(p.x()), L.toPy(anchorY));
            double x = anchor.x() - w / 2;
            double y = anchor.y() - lift - h;
            if (y < L.bounds.top())
                y = anchor.y() + lift;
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
            double ty = box.top() + st.padding.top + fm.ascent();
            for (const QString& line : lines) {
                painter.drawText(QPointF(box.left() + st.padding.left, ty), line);
                ty += fm.lineSpacing();
            }
        }
    }
}

std::optional<Point> ChartRenderer::hitTest(
    const ChartFrame& frame, const Layout& L, const QPointF& pos) const
{
    if (!L.plot.contains(pos))
        return std::nullopt;
    for (auto it = frame.series.rbegin(); it != frame.series.rend(); ++it) {
        const SeriesFrame& s = *it;
        if (s.kind == SeriesKind::Bubble) {
            const double r = std::max(1.0, s.marker.size) / 2 + 2;
            std::optional<std::size_t> hit;
            s.points.states.forEach([&](std::size_t i, const PointState& p) {
                if (!L.x.contains(p.x()) || !L.y.contains(p.y()))
                    return;
                const double dx = L.toPx(p.x()) - pos.x(), dy = L.toPy(p.y()) - pos.y();
                if (dx * dx + dy * dy <= r * r)
                    hit = i; // the last drawn is on top
            });
            if (hit)
                return Point(s.series, *hit);
        } else if (s.kind == SeriesKind::Column) {
            const auto rects = columnRects(s, L);
            for (auto c = rects.rbegin(); c != rects.rend(); ++c) {
                // Columns of no height can still be pointed at, within a few pixels.
                const QRectF r
                    = c->rect.adjusted(0, c->rect.height() < 4 ? -3 : 0, 0, c->rect.height() < 4 ? 3 : 0);
                if (pos.x() >= r.left() && pos.x() < r.right() && pos.y() >= r.top() && pos.y() <= r.bottom())
                    return Point(s.series, c->index);
            }
        }
    }
    return std::nullopt;
}

} // namespace chartkit::detail
