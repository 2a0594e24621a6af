#include "platform/chartkit/ChartView.h"

#include "platform/chartkit/AccessibleChart.h"
#include "platform/chartkit/Chart.h"
#include "platform/chartkit/ChartDelegate.h"
#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/ChartRenderer.h"
#include "platform/chartkit/Crosshair.h"
#include "platform/chartkit/CrosshairDelegate.h"
#include "platform/chartkit/FrameClock.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace chartkit {

namespace {
enum Phase { Begin, Move, End };
}

ChartView::ChartView(QWidget* parent)
    : QWidget(parent)
    , m_chart(Chart::create())
    , m_renderer(std::make_unique<detail::ChartRenderer>())
    , m_clock(FrameClock::shared())
{
    AccessibleChart::install();
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_clock->add(this);
    // Runs on any thread; it only sets a flag and the shared clock, and the destructor unhooks it first.
    m_chart->setRepaintHandler([this] { scheduleRepaint(); });
}

ChartView::~ChartView()
{
    // After this returns no thread is inside the handler.
    m_chart->setRepaintHandler({});
    m_clock->remove(this);
}

void ChartView::scheduleRepaint()
{
    // The flag stays set until a frame is painted: publishes in between are drawn by that frame
    // and wake the GUI thread no more.
    if (m_repaintQueued.exchange(true))
        return;
    if (m_clock->request())
        ++m_wakeups;
}

void ChartView::showFrameIfAsked()
{
    if (m_repaintQueued)
        update();
}

void ChartView::paintEvent(QPaintEvent*)
{
    // Cleared before the frame is taken, so a publish after it asks for another frame.
    m_repaintQueued = false;
    ++m_paintedFrames;
    const auto frame = m_chart->frame();
    if (QAccessible::isActive())
        AccessibleChart::frameShown(this, *frame, m_describedAxes);
    QPainter painter(this);
    m_renderer->render(painter, *frame, QRectF(rect()));
}

QImage ChartView::captureScreenshot() const
{
    return m_chart->capture(size());
}

QRectF ChartView::plotRect() const
{
    return m_renderer->layout(*m_chart->frame(), QRectF(rect())).plot;
}

QPointF ChartView::positionForValue(double x, double y) const
{
    const auto L = m_renderer->layout(*m_chart->frame(), QRectF(rect()));
    return { L.toPx(x), L.toPy(y) };
}

std::optional<QPointF> ChartView::valueAtPosition(const QPointF& position) const
{
    const auto L = m_renderer->layout(*m_chart->frame(), QRectF(rect()));
    if (!L.plot.contains(position))
        return std::nullopt;
    return QPointF(L.fromPx(position.x()), L.fromPy(position.y()));
}

void ChartView::mousePressEvent(QMouseEvent* event)
{
    // Mouse handling reads the published frame, never the model lock a writer may hold.
    const auto frame = m_chart->frame();
    if (event->button() != Qt::LeftButton || frame->interaction == UserInteractionMode::None)
        return QWidget::mousePressEvent(event);
    const auto L = m_renderer->layout(*frame, QRectF(rect()));
    if (!L.plot.contains(event->position()))
        return;
    m_dragging = true;
    moveCrosshairs(event->position(), Begin);
}

void ChartView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        moveCrosshairs(event->position(), Move);
        return;
    }
    updateHover(event->position());
}

void ChartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_dragging = false;
    moveCrosshairs(event->position(), End);
}

void ChartView::leaveEvent(QEvent* event)
{
    updateHover(std::nullopt);
    QWidget::leaveEvent(event);
}

void ChartView::moveCrosshairs(const QPointF& position, int phase)
{
    const auto frame = m_chart->frame();
    const auto L = m_renderer->layout(*frame, QRectF(rect()));
    const double x = std::clamp(L.fromPx(position.x()), L.x.from, L.x.to);
    const double y = std::clamp(L.fromPy(position.y()), L.y.from, L.y.to);
    for (const auto& ch : frame->crosshairs) {
        if (phase == Begin) {
            bool grab = ch->jumpsToClick();
            if (!grab) {
                // Without jumping, a press takes the crosshair only near one of its hairs.
                const double px = L.toPx(ch->xHairValue());
                const double py = L.toPy(ch->yHairValue());
                grab = std::abs(px - position.x()) <= 6 || std::abs(py - position.y()) <= 6;
            }
            if (!grab)
                continue;
            ch->setMoving(true);
        } else if (!ch->isMoving()) {
            continue;
        }
        ch->setXHairValue(x);
        ch->setYHairValue(y);
        if (phase == End)
            ch->setMoving(false);
        // No kit lock is held here: the delegate may change the chart.
        if (auto delegate = ch->delegate()) {
            if (phase == Begin) {
                delegate->crosshairDidBeginMoving(*ch);
                delegate->crosshairDidMove(*ch);
            } else if (phase == Move) {
                delegate->crosshairDidMove(*ch);
            } else {
                delegate->crosshairDidEndMoving(*ch);
            }
        }
    }
    update();
}

void ChartView::updateHover(const std::optional<QPointF>& position)
{
    const auto frame = m_chart->frame();
    std::optional<Point> hit;
    std::uint64_t reloads = 0;
    if (position && frame->hover)
        hit = m_renderer->hitTest(*frame, m_renderer->layout(*frame, QRectF(rect())), *position);
    if (hit) {
        for (const auto& s : frame->series)
            if (s->series == hit->series())
                reloads = s->reloads;
    }
    auto delegate = frame->delegate.lock();
    // A point whose series was reloaded since its hover began is a new point: the old hover
    // ends and a new one begins, so that whatever the old one showed can be shown again.
    if (hit && m_hovered && *hit == *m_hovered && reloads == m_hoveredReloads) {
        if (delegate)
            delegate->pointHovered(*m_chart, hit, HoverPhase::Continue);
        return;
    }
    m_hoveredReloads = reloads;
    const auto old = std::exchange(m_hovered, hit);
    if (old && delegate)
        delegate->pointHovered(*m_chart, old, HoverPhase::End);
    if (hit && delegate)
        delegate->pointHovered(*m_chart, hit, HoverPhase::Begin);
}

} // namespace chartkit
