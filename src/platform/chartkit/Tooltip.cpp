/*
 * Keeps a tooltip's style, text and visibility behind one mutex, and asks the attached chart to
 * repaint after each change. Every setter writes one field under the lock and then calls
 * changed(); the getters return copies taken under the same lock, which the tooltip painter reads
 * while it draws.
 */
#include "platform/chartkit/Tooltip.h"

#include "platform/chartkit/Chart.h"

namespace chartkit {

Tooltip::Tooltip() = default;

Tooltip::Style Tooltip::style() const
{
    // A copy made under the lock, so a reader never sees a style half written by another thread;
    // style() and text() are separate locks, so the two may come from different moments.
    std::lock_guard lock(m_mutex);
    return m_style;
}

QString Tooltip::text() const
{
    std::lock_guard lock(m_mutex);
    return m_text;
}

bool Tooltip::isVisible() const
{
    std::lock_guard lock(m_mutex);
    return m_visible;
}

// The inner braces release the mutex before changed(), so the repaint request and anything it
// leads to never runs while this non-recursive lock is held.
#define TOOLTIP_SETTER(name, type, field)                                                                    \
    void Tooltip::name(type v)                                                                               \
    {                                                                                                        \
        {                                                                                                    \
            std::lock_guard lock(m_mutex);                                                                   \
            field = v;                                                                                       \
        }                                                                                                    \
        changed();                                                                                           \
    }

TOOLTIP_SETTER(setBackground, const Brush&, m_style.background)
TOOLTIP_SETTER(setPadding, const Margin&, m_style.padding)
TOOLTIP_SETTER(setBorderColor, const QColor&, m_style.borderColor)
TOOLTIP_SETTER(setBorderThickness, double, m_style.borderThickness)
TOOLTIP_SETTER(setFont, const QFont&, m_style.font)
TOOLTIP_SETTER(setTextColor, const QColor&, m_style.textColor)
TOOLTIP_SETTER(setVerticalAlignment, int, m_style.verticalAlignment)
TOOLTIP_SETTER(setArrowOrientation, int, m_style.arrowOrientation)
TOOLTIP_SETTER(setText, const QString&, m_text)
#undef TOOLTIP_SETTER

void Tooltip::setVisible(bool visible, double)
{
    {
        // The animation time is ignored: visibility changes at once.
        std::lock_guard lock(m_mutex);
        m_visible = visible;
    }
    changed();
}

void Tooltip::attachTo(const std::weak_ptr<Chart>& chart)
{
    // A later attach replaces the chart that gets repaint requests.
    m_chart.attachTo(chart);
}

void Tooltip::changed()
{
    m_chart.requestRepaint();
}

} // namespace chartkit
