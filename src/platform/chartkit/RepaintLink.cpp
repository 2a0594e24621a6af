/*
 * Stores the chart weakly under a mutex. requestRepaint locks the weak pointer under the mutex and
 * calls the chart only after releasing it.
 */
#include "platform/chartkit/RepaintLink.h"

#include "platform/chartkit/Chart.h"

namespace chartkit {

void RepaintLink::attachTo(const std::weak_ptr<Chart>& chart)
{
    std::lock_guard lock(m_mutex);
    m_chart = chart;
}

void RepaintLink::requestRepaint() const
{
    std::shared_ptr<Chart> chart;
    {
        std::lock_guard lock(m_mutex);
        chart = m_chart.lock();
    }
    // If the chart is gone, nothing happens.
    if (chart)
        chart->requestRepaint();
}

} // namespace chartkit
