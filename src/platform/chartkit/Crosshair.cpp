/*
 * Keeps a crosshair's colours, hair values, thickness and flags behind one mutex, and asks the
 * attached chart to repaint after a change. Getters copy a field out under the lock; setters store
 * it under the lock and then call changed(), which forwards to the RepaintLink. The delegate is
 * held only as a weak reference, so the crosshair never keeps it alive. Setting the delegate or
 * attaching a chart requests no repaint.
 */
#include "platform/chartkit/Crosshair.h"

#include "platform/chartkit/Chart.h"

#include <cmath>

namespace chartkit {

// Each getter returns a copy taken while the mutex is held, so a read made from another thread
// never sees a field half written.
#define CROSSHAIR_GET(name, type, field)                                                                     \
    type Crosshair::name() const                                                                             \
    {                                                                                                        \
        std::lock_guard lock(m_mutex);                                                                       \
        return field;                                                                                        \
    }
// The value is stored inside the inner block and the lock is released before changed() runs, so
// the repaint request is made with no crosshair lock held.
#define CROSSHAIR_SET(name, type, field)                                                                     \
    void Crosshair::name(type v)                                                                             \
    {                                                                                                        \
        {                                                                                                    \
            std::lock_guard lock(m_mutex);                                                                   \
            field = v;                                                                                       \
        }                                                                                                    \
        changed();                                                                                           \
    }

CROSSHAIR_GET(xHairColor, QColor, m_xColor)
CROSSHAIR_GET(yHairColor, QColor, m_yColor)
CROSSHAIR_GET(xHairValue, double, m_x)
CROSSHAIR_GET(yHairValue, double, m_y)
CROSSHAIR_GET(thickness, double, m_thickness)
CROSSHAIR_GET(snapsToMajorTicks, bool, m_snap)
CROSSHAIR_GET(isVisible, bool, m_visible)
CROSSHAIR_GET(jumpsToClick, bool, m_jump)
CROSSHAIR_GET(isMoving, bool, m_moving)
CROSSHAIR_SET(setXHairColor, const QColor&, m_xColor)
CROSSHAIR_SET(setYHairColor, const QColor&, m_yColor)
CROSSHAIR_SET(setXHairValue, double, m_x)
CROSSHAIR_SET(setYHairValue, double, m_y)
CROSSHAIR_SET(setSnapsToMajorTicks, bool, m_snap)
CROSSHAIR_SET(setVisible, bool, m_visible)
CROSSHAIR_SET(setJumpsToClick, bool, m_jump)
CROSSHAIR_SET(setMoving, bool, m_moving)
#undef CROSSHAIR_GET
#undef CROSSHAIR_SET

void Crosshair::setColor(const QColor& color)
{
    {
        std::lock_guard lock(m_mutex);
        m_xColor = color;
        m_yColor = color;
    }
    changed();
}

void Crosshair::setThickness(double thickness)
{
    {
        std::lock_guard lock(m_mutex);
        // Anything non-finite or not above zero falls back to 1.0: setThickness(0),
        // setThickness(-2) and setThickness(NaN) all store 1.0, while setThickness(2.5) stores
        // 2.5.
        m_thickness = std::isfinite(thickness) && thickness > 0 ? thickness : 1.0;
    }
    changed();
}

// Unlike the setters above, this requests no repaint.
void Crosshair::setDelegate(const std::shared_ptr<CrosshairDelegate>& delegate)
{
    std::lock_guard lock(m_mutex);
    m_delegate = delegate;
}

std::shared_ptr<CrosshairDelegate> Crosshair::delegate() const
{
    std::lock_guard lock(m_mutex);
    // Empty once the delegate has been destroyed, since only a weak reference is kept; callers
    // must check before use.
    return m_delegate.lock();
}

void Crosshair::attachTo(const std::weak_ptr<Chart>& chart)
{
    m_chart.attachTo(chart);
}

void Crosshair::changed()
{
    m_chart.requestRepaint();
}

} // namespace chartkit
