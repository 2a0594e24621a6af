#include "platform/chartkit/FrameClock.h"

#include "platform/chartkit/ChartView.h"

#include <algorithm>

namespace chartkit {

std::shared_ptr<FrameClock> FrameClock::shared()
{
    static std::weak_ptr<FrameClock> current; // GUI thread only
    auto clock = current.lock();
    if (!clock) {
        clock = std::shared_ptr<FrameClock>(new FrameClock);
        current = clock;
    }
    return clock;
}

FrameClock::FrameClock()
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &FrameClock::tick);
}

FrameClock::~FrameClock() = default;

void FrameClock::add(ChartView* view)
{
    m_views.push_back(view);
}

void FrameClock::remove(ChartView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

bool FrameClock::request()
{
    if (m_armed.exchange(true))
        return false;
    // Dropped with the clock if it goes first; the next clock starts unarmed.
    QMetaObject::invokeMethod(this, [this] { arm(); }, Qt::QueuedConnection);
    return true;
}

void FrameClock::arm()
{
    if (m_timer.isActive())
        return;
    const qint64 since = m_sinceTick.isValid() ? m_sinceTick.elapsed() : kFrameIntervalMs;
    if (since >= kFrameIntervalMs)
        tick();
    else
        m_timer.start(static_cast<int>(kFrameIntervalMs - since));
}

void FrameClock::tick()
{
    // Disarmed before the views are asked: a view that asks after this sets the clock again,
    // one that asked before is seen below.
    m_armed = false;
    m_sinceTick.restart();
    for (ChartView* view : m_views)
        view->showFrameIfAsked();
}

} // namespace chartkit
