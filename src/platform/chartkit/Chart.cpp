/*
 * Holds a chart's model state under m_mutex. Setters go through set(), which changes the state
 * under that lock and then calls changed(); changed() publishes unless a transaction is open.
 * publish() builds a new immutable frame from the last one, filling in settings, axes and a
 * snapshot of each series, then swaps it in under m_frameMutex and asks for a repaint. render,
 * capture and isTooltipShown work on the current frame without the model lock.
 */
#include "platform/chartkit/Chart.h"

#include "platform/chartkit/AxisScale.h"
#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/ChartRenderer.h"
#include "platform/chartkit/Series.h"
#include "platform/chartkit/Tooltip.h"
#include "platform/chartkit/TooltipPainter.h"

#include <QPainter>
#include <algorithm>

namespace chartkit {

std::shared_ptr<Chart> Chart::create()
{
    // The constructor is private, so the chart is made with new; shared ownership lets addSeries
    // hand out weak_from_this.
    return std::shared_ptr<Chart>(new Chart());
}

Chart::Chart()
    : m_cartesian(*this)
    , m_frame(std::make_shared<const detail::ChartFrame>())
{
}

Chart::~Chart() = default;

// Each use defines a setter through set() and a getter under the model lock. The getter returns
// the decayed type, so a const reference property returns a copy.
#define CHART_PROPERTY(getter, setter, type, field)                                                          \
    void Chart::setter(type v)                                                                               \
    {                                                                                                        \
        set([&] { field = v; });                                                                             \
    }                                                                                                        \
    std::decay_t<type> Chart::getter() const                                                                 \
    {                                                                                                        \
        std::lock_guard lock(m_mutex);                                                                       \
        return field;                                                                                        \
    }

CHART_PROPERTY(streamingMode, setStreamingMode, bool, m_streaming)
CHART_PROPERTY(shouldAntialias, setShouldAntialias, bool, m_antialias)
CHART_PROPERTY(shouldBouncePan, setShouldBouncePan, bool, m_bounce)
CHART_PROPERTY(zoomMode, setZoomMode, ZoomMode, m_zoomMode)
CHART_PROPERTY(margin, setMargin, const Margin&, m_margin)
CHART_PROPERTY(background, setBackground, const Brush&, m_background)
CHART_PROPERTY(userInteractionMode, setUserInteractionMode, UserInteractionMode, m_interaction)
CHART_PROPERTY(isLegendVisible, setLegendVisible, bool, m_legendVisible)
CHART_PROPERTY(legendMaxSize, setLegendMaxSize, double, m_legendMaxSize)
CHART_PROPERTY(legendEntries, setLegendEntries, std::vector<LegendEntry>, m_legendEntries)
CHART_PROPERTY(isHoverEnabled, setHoverEnabled, bool, m_hover)
CHART_PROPERTY(isPointSelectionEnabled, setPointSelectionEnabled, bool, m_selection)
#undef CHART_PROPERTY

void Chart::setDelegate(const std::shared_ptr<ChartDelegate>& delegate)
{
    set([&] { m_delegate = delegate; });
}

std::shared_ptr<ChartDelegate> Chart::delegate() const
{
    std::lock_guard lock(m_mutex);
    // The delegate is held weakly; once its owner lets it go, this returns null.
    return m_delegate.lock();
}

void Chart::addSeries(const std::shared_ptr<Series>& series)
{
    if (!series)
        return;
    // A series belongs to one chart at a time.
    if (auto other = series->chart(); other && other.get() != this)
        other->removeSeries(series);
    // The series learns its chart outside the model lock, before it is listed.
    series->setChart(weak_from_this());
    set([&] {
        // Adding a series twice lists it once, but still publishes.
        if (std::find(m_series.begin(), m_series.end(), series) == m_series.end())
            m_series.push_back(series);
    });
}

void Chart::removeSeries(const std::shared_ptr<Series>& series)
{
    bool removed = false;
    set([&] { removed = std::erase(m_series, series) > 0; });
    // Only a series that was actually listed is detached.
    if (removed)
        series->setChart({});
}

void Chart::removeAllSeries()
{
    std::vector<std::shared_ptr<Series>> old;
    set([&] { std::swap(old, m_series); });
    for (auto& s : old)
        s->setChart({});
}

std::vector<std::shared_ptr<Series>> Chart::series() const
{
    std::lock_guard lock(m_mutex);
    return m_series;
}

void Chart::beginTransaction()
{
    ++m_transactionDepth;
}

void Chart::endTransaction()
{
    // The loop decrements only while the depth is above zero, and a failed exchange reloads
    // `depth`. A final value of 1 means the outermost transaction just closed.
    int depth = m_transactionDepth.load();
    // An unmatched end is ignored.
    while (depth > 0 && !m_transactionDepth.compare_exchange_weak(depth, depth - 1)) { }
    if (depth == 1)
        publish();
}

bool Chart::isInTransaction() const
{
    return m_transactionDepth.load() > 0;
}

void Chart::streamData()
{
    publish();
}

void Chart::updateData()
{
    // series() returns a copy, so each reload runs without the chart lock; a series added
    // meanwhile is not reloaded.
    for (auto& s : series()) {
        s->reload();
        s->markReloaded();
    }
    m_cartesian.m_xAxis.refresh();
    m_cartesian.m_yAxis.refresh();
    // Every series and both axes are refreshed before a single publish.
    changed();
}

void Chart::updateSeries()
{
    m_cartesian.m_xAxis.refresh();
    m_cartesian.m_yAxis.refresh();
    changed();
}

void Chart::changed()
{
    // During an open transaction the change waits for endTransaction or streamData.
    if (m_transactionDepth.load() == 0)
        publish();
}

void Chart::publish()
{
    // Starting from a copy of the last frame spares building its fonts and colours anew. Both
    // frames are let go outside the model lock: another publish may have replaced `last` already.
    const std::shared_ptr<const detail::ChartFrame> last = frame();
    // Settings and styles are overwritten below, and the series list is rebuilt, so it is cleared
    // first.
    auto frame = std::make_shared<detail::ChartFrame>(*last);
    frame->series.clear();
    std::shared_ptr<const detail::ChartFrame> old;
    {
        std::lock_guard lock(m_mutex);
        // Generations rise with each publish under the model lock, so frames are ordered.
        frame->generation = ++m_generation;
        frame->antialias = m_antialias;
        frame->margin = m_margin;
        frame->background = m_background;
        frame->interaction = m_interaction;
        frame->hover = m_hover;
        frame->legend = m_legendEntries;
        frame->delegate = m_delegate;
        m_cartesian.fillFrame(*frame);
        // A series that has not changed since the last frame keeps its copy, so a publish
        // costs what changed.
        frame->series.reserve(m_series.size());
        for (std::size_t i = 0; i < m_series.size(); ++i) {
            const auto& s = m_series[i];
            std::shared_ptr<const detail::SeriesFrame> previous;
            // The same index is tried first, then the whole last list. The match is handed to
            // snapshot so it can reuse an unchanged copy.
            if (i < last->series.size() && last->series[i]->series == s)
                previous = last->series[i];
            else
                for (const auto& p : last->series)
                    if (p->series == s)
                        previous = p;
            frame->series.push_back(s->snapshot(previous));
        }
        // The frame lock is taken inside the model lock and never the other way round.
        std::lock_guard frameLock(m_frameMutex);
        old = std::move(m_frame);
        m_frame = std::move(frame);
    }
    old.reset(); // released outside the model lock
    // The repaint request comes after both locks are released.
    requestRepaint();
}

std::shared_ptr<const detail::ChartFrame> Chart::frame() const
{
    std::lock_guard lock(m_frameMutex);
    return m_frame;
}

std::uint64_t Chart::frameGeneration() const
{
    return frame()->generation;
}

void Chart::setRepaintHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_repaintMutex);
    m_repaint = std::move(handler);
}

void Chart::requestRepaint() const
{
    // The handler only posts an event (see ChartView); it calls into no widget.
    std::lock_guard lock(m_repaintMutex);
    // The handler runs under m_repaintMutex, so it must not call setRepaintHandler or
    // requestRepaint itself.
    if (m_repaint)
        m_repaint();
}

void Chart::render(QPainter& painter, const QRectF& target) const
{
    detail::ChartRenderer renderer;
    // The frame from frame() stays alive until the full expression ends, so rendering never sees
    // it freed.
    renderer.render(painter, *frame(), target);
}

QImage Chart::capture(const QSize& size) const
{
    // Size limits of 32,767 pixels are checked before allocating; a failed allocation also returns
    // a null image.
    if (size.isEmpty() || size.width() > 32767 || size.height() > 32767)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // Areas the renderer leaves unpainted stay transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // The painter is ended before the image is returned.
    painter.end();
    return image;
}

bool Chart::isTooltipShown() const
{
    auto f = frame();
    // Both axes are resolved from this one frame, so the visibility test uses that frame's ranges.
    detail::AxisScale xs = detail::resolveAxis(f->x, detail::dataRange(*f, AxisKind::X));
    detail::AxisScale ys = detail::resolveAxis(f->y, detail::dataRange(*f, AxisKind::Y));
    for (const auto& sp : f->series) {
        const detail::SeriesFrame& s = *sp;
        if (!s.points.tooltips)
            continue;
        for (const auto& [i, tooltip] : *s.points.tooltips) {
            // Tooltips are keyed by point index; an index past the frame's point count, or a
            // hidden tooltip, is skipped.
            if (i >= s.points.size() || !tooltip->isVisible())
                continue;
            const PointState p = s.points.state(i);
            // The first visible tooltip whose anchor resolves answers true.
            if (detail::TooltipPainter::anchor(s, p, xs, ys))
                return true;
        }
    }
    return false;
}

} // namespace chartkit
