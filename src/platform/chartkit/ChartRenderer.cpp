/*
 * Turns a ChartFrame into pixels. layout resolves the axis ranges and ticks and measures the tick
 * and caption texts to place the plot. render takes one of two paths. On a usable frame with a
 * directly writable image, the backdrop is copied and the leading series that allow it are
 * composed row by row through PlotComposer. Otherwise everything is drawn through QPainter. The
 * remaining series, labels and crosshairs are then drawn clipped to the plot, followed by the axes
 * or the kept border lines, and finally the legend and tooltip. Per-series caches live in Kept
 * entries matched by the series pointer.
 */
#include "platform/chartkit/ChartRenderer.h"

#include "platform/chartkit/AxisPainter.h"
#include "platform/chartkit/ColumnPainter.h"
#include "platform/chartkit/Crosshair.h"
#include "platform/chartkit/LegendPainter.h"
#include "platform/chartkit/LinePainter.h"
#include "platform/chartkit/PixelTarget.h"
#include "platform/chartkit/PlotComposer.h"
#include "platform/chartkit/SpanRows.h"
#include "platform/chartkit/TooltipPainter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace chartkit::detail {

namespace {

constexpr double kPadding = 14; // so that margins of -10 still leave room for the texts

// A data range is needed unless both min and max are given and finite; min 0 with max unset still
// scans the data.
bool needsData(const AxisFrame& a)
{
    return !(a.min && std::isfinite(*a.min) && a.max && std::isfinite(*a.max));
}

} // namespace

Layout ChartRenderer::layout(const ChartFrame& frame, const QRectF& bounds) const
{
    Layout L;
    L.bounds = bounds;
    L.x = resolveAxis(frame.x, needsData(frame.x) ? dataRange(frame, AxisKind::X) : std::nullopt);
    L.y = resolveAxis(frame.y, needsData(frame.y) ? dataRange(frame, AxisKind::Y) : std::nullopt);
    // Tick texts come from the axis's textForValue when the frame has an axis, else from
    // formatTickValue with the step.
    auto texts = [](const AxisFrame& a, const AxisScale& s, std::vector<Layout::Tick>& out) {
        for (double v : s.ticks())
            out.push_back({ v, a.axis ? a.axis->textForValue(v, s.step) : formatTickValue(v, s.step) });
    };
    texts(frame.x, L.x, L.xTicks);
    texts(frame.y, L.y, L.yTicks);

    const Margin& m = frame.margin;
    // Bounds shrunk on each side by the padding plus that side's margin.
    const QRectF outer
        = bounds.adjusted(kPadding + m.left, kPadding + m.top, -(kPadding + m.right), -(kPadding + m.bottom));
    TextMeasure& measure = m_textMeasure;
    double yLabelWidth = 0;
    for (const auto& t : L.yTicks)
        yLabelWidth = std::max(yLabelWidth, measure.width(frame.y.font, t.text));
    // Room on the left for the y caption's text height + 4 when there is a caption, the widest y
    // tick text + 4, and a major tick.
    const double left = outer.left() + (frame.y.caption.isEmpty() ? 0 : measure.height(frame.y.captionFont) + 4)
        + yLabelWidth + 4 + AxisPainter::kMajorTick;
    // Room at the bottom for the x caption's height + 4 when there is one, the x tick text height
    // + 2, and a major tick.
    const double bottom = outer.bottom() - (frame.x.caption.isEmpty() ? 0 : measure.height(frame.x.captionFont) + 4)
        - measure.height(frame.x.font) - 2 - AxisPainter::kMajorTick;
    // The top keeps half a y tick text height and the right half the width of the last x tick
    // text, only when there are ticks.
    const double top = outer.top() + (L.yTicks.empty() ? 0 : measure.height(frame.y.font) / 2);
    const double right
        = outer.right() - (L.xTicks.empty() ? 0 : measure.width(frame.x.font, L.xTicks.back().text) / 2);
    // Rounded to whole pixels so that ChartBackdrop::usable can accept the plot when the bounds
    // are whole.
    L.plot
        = QRectF(QPointF(std::round(left), std::round(top)), QPointF(std::round(right), std::round(bottom)));
    // At least one pixel each way even when the margins leave no room. setWidth keeps the left
    // edge, so the plot may then reach past outer.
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
    // Where the painter lets the image be written directly, the backdrop kept from earlier frames
    // is copied around the plot and the plot is composed on it a row at a time; else everything
    // is drawn through the painter.
    const auto target = ChartBackdrop::usable(frame, L) ? PixelTarget::of(painter) : std::nullopt;
    // composed is the index of the first series not composed; it stays 0 on the painter path, so
    // drawSeries draws them all.
    std::size_t composed = 0;
    bool overPlotDone = false;
    if (target) {
        const QPaintDevice* device = painter.device();
        m_backdrop.update(frame, L, device->logicalDpiX(), device->logicalDpiY());
        m_backdrop.drawAround(*target);
        composed = composePlot(*target, frame, L, overPlotDone);
    } else {
        painter.fillRect(bounds, QColor::fromRgba(frame.background.effectiveRgba()));
    }

    painter.save();
    painter.setClipRect(L.plot, Qt::IntersectClip);
    if (!target)
        AxisPainter::drawGrid(painter, frame, L);
    drawSeries(painter, frame, L, composed);
    drawLabels(painter, frame, L);
    drawCrosshairs(painter, frame, L);
    painter.restore();

    // When PlotComposer has not laid the border and axis lines over the plot, they are laid here.
    // This comes after the series, labels and crosshairs so the lines stay on top.
    if (target && !overPlotDone)
        m_backdrop.drawOverPlot(*target);
    else if (!target)
        AxisPainter::drawAxes(painter, frame, L);
    drawOverlays(painter, frame, L);
    painter.restore();
}

void ChartRenderer::drawOverlays(QPainter& painter, const ChartFrame& frame, const Layout& L)
{
    LegendPainter::draw(painter, frame.legend, L.plot);
    TooltipPainter::draw(painter, frame, L);
}

std::size_t ChartRenderer::composePlot(
    const PixelTarget& target, const ChartFrame& frame, const Layout& L, bool& overPlotDone)
{
    // The series from the first on that can be written a row at a time: dense lines and columns
    // of opaque colours and heat maps; the rest are drawn over them in order.
    std::vector<PlotComposer::Layer> layers;
    // Sized up front so the one-element spans pointing into it stay valid while the layers are
    // built.
    std::vector<QRgb> lineColors(frame.series.size());
    // A new layer starts when there is none, when the last one is a heat map raster, when its x
    // differs, or when it already holds SpanRows::kMaxLayers span sets. Otherwise consecutive span
    // sets share a layer.
    auto addSpans = [&](int x, const PixelTarget::ColumnSpans& spans) {
        if (layers.empty() || layers.back().raster || layers.back().x != x
            || layers.back().spans.size() == SpanRows::kMaxLayers)
            layers.push_back({ x, {}, nullptr });
        layers.back().spans.push_back(spans);
    };
    const int lineX = static_cast<int>(std::lround(L.plot.left()));
    std::size_t i = 0;
    // Stops at the first series that can't be composed: a sparse or not fully opaque line, columns
    // without dense spans, or a bubble series. i then tells drawSeries where to go on. A heat map
    // with no raster adds nothing, and the loop continues.
    for (; i < frame.series.size(); ++i) {
        const SeriesFrame& s = *frame.series[i];
        if (s.kind == SeriesKind::Line) {
            const auto dense = LinePainter::dense(s, L, kept(s).line);
            if (!dense || dense->color.alpha() != 255)
                break;
            lineColors[i] = dense->color.rgba();
            addSpans(lineX, { dense->tops, dense->bottoms, std::span(&lineColors[i], 1) });
        } else if (s.kind == SeriesKind::Column) {
            int x = 0;
            const auto spans = ColumnPainter::denseSpans(s, L, kept(s).columns, x);
            if (!spans)
                break;
            addSpans(x, *spans);
        } else if (s.kind == SeriesKind::Heatmap) {
            // Built at a pixel ratio of 1, so its size is the plot's in logical pixels.
            if (HeatmapRaster* raster = updatedRaster(s, L, 1.0))
                layers.push_back({ 0, {}, raster });
        } else {
            break;
        }
    }
    // Labels and crosshairs are drawn inside the plot after the series.
    const bool labels = std::any_of(frame.series.begin(), frame.series.end(),
        [](const auto& s) { return s->points.labels && !s->points.labels->empty(); });
    const bool crosshairs = std::any_of(frame.crosshairs.begin(), frame.crosshairs.end(),
        [](const auto& ch) { return ch->isVisible() || ch->isMoving(); });
    // The lines over the plot can be laid during composition only when every series was composed
    // and nothing else is drawn in the plot afterwards; otherwise later drawing would cover them.
    overPlotDone = i == frame.series.size() && !labels && !crosshairs;
    PlotComposer::compose(target, m_backdrop, layers, overPlotDone, m_spanRows);
    return i;
}

// Consecutive dense lines are collected and filled in one call. Any other series first flushes
// them, which keeps the drawing order.
void ChartRenderer::drawSeries(QPainter& painter, const ChartFrame& frame, const Layout& L, std::size_t first)
{
    // Dense lines drawn one right after another are filled together.
    std::vector<LinePainter::DenseLine> denseLines;
    auto fillDenseLines = [&] {
        LinePainter::fillDense(painter, L, denseLines);
        denseLines.clear();
    };
    for (std::size_t i = first; i < frame.series.size(); ++i) {
        const SeriesFrame& s = *frame.series[i];
        if (s.kind == SeriesKind::Line) {
            if (auto dense = LinePainter::dense(s, L, kept(s).line)) {
                denseLines.push_back(*dense);
                continue;
            }
        }
        fillDenseLines();
        switch (s.kind) {
        case SeriesKind::Heatmap:
            drawHeatmap(painter, s, L);
            break;
        case SeriesKind::Line:
            LinePainter::drawSparse(painter, s, L);
            break;
        case SeriesKind::Column:
            ColumnPainter::draw(painter, s, L, frame.antialias, kept(s).columns);
            break;
        case SeriesKind::Bubble:
            drawBubbles(painter, s, L);
            break;
        }
    }
    fillDenseLines();
}

HeatmapRaster* ChartRenderer::updatedRaster(const SeriesFrame& s, const Layout& L, double dpr)
{
    // No raster without a scale or cells, or when update reports failure.
    if (!s.scale || s.grid.cellCount() == 0)
        return nullptr;
    HeatmapRaster& raster = kept(s).raster;
    if (!raster.update(s.grid, s.scale, L.x, L.y, static_cast<int>(std::lround(L.plot.width() * dpr)),
            static_cast<int>(std::lround(L.plot.height() * dpr))))
        return nullptr;
    return &raster;
}

void ChartRenderer::drawHeatmap(QPainter& painter, const SeriesFrame& s, const Layout& L)
{
    // The raster is sized in device pixels so it maps onto them one to one. Smooth scaling is off,
    // which keeps cell edges hard.
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    HeatmapRaster* raster = updatedRaster(s, L, dpr);
    if (!raster)
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(L.plot, raster->image());
    painter.restore();
}

ChartRenderer::Kept& ChartRenderer::kept(const SeriesFrame& s)
{
    // Drops the caches of series that no longer exist, then finds the cache for s.series or adds a
    // new one. This is a linear search on every call.
    std::erase_if(m_kept, [](const auto& k) { return k->series.expired(); });
    auto it = std::find_if(m_kept.begin(), m_kept.end(), [&](const auto& k) { return k->series.lock() == s.series; });
    if (it != m_kept.end())
        return **it;
    m_kept.push_back(std::make_unique<Kept>());
    m_kept.back()->series = s.series;
    return *m_kept.back();
}

void ChartRenderer::drawBubbles(QPainter& painter, const SeriesFrame& s, const Layout& L)
{
    const Marker& m = s.marker;
    const double d = std::max(1.0, m.size);
    painter.save();
    painter.setPen(Qt::NoPen);
    s.points.forEach([&](std::size_t, const PointState& p) {
        if (!L.x.contains(p.x()) || !L.y.contains(p.y()))
            return;
        // A point's own brush overrides the marker's brush.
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
    for (const auto& sp : frame.series) {
        const SeriesFrame& s = *sp;
        if (!s.points.labels)
            continue;
        for (const auto& [i, label] : *s.points.labels) {
            // Label indices at or past the point count are skipped.
            if (i >= s.points.size())
                continue;
            const PointState p = s.points.state(i);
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
        // A hair is drawn only in a non-transparent colour and for a value inside its axis range.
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

std::optional<Point> ChartRenderer::hitTest(
    const ChartFrame& frame, const Layout& L, const QPointF& pos) const
{
    if (!L.plot.contains(pos))
        return std::nullopt;
    // Series are searched from last to first, and columns within a series in reverse, because
    // later ones are drawn on top.
    for (auto it = frame.series.rbegin(); it != frame.series.rend(); ++it) {
        const SeriesFrame& s = **it;
        if (s.kind == SeriesKind::Bubble) {
            // The hit radius is half the marker size plus 2; size 10 gives 7.
            const double r = std::max(1.0, s.marker.size) / 2 + 2;
            std::optional<std::size_t> hit;
            s.points.forEach([&](std::size_t i, const PointState& p) {
                if (!L.x.contains(p.x()) || !L.y.contains(p.y()))
                    return;
                const double dx = L.toPx(p.x()) - pos.x(), dy = L.toPy(p.y()) - pos.y();
                if (dx * dx + dy * dy <= r * r)
                    hit = i; // the last drawn is on top
            });
            if (hit)
                return Point(s.series, *hit);
        } else if (s.kind == SeriesKind::Column) {
            const auto rects = ColumnPainter::rects(s, L);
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
