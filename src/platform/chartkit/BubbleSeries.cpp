/*
 * Adds a marker style to a point series. setMarker changes it under the series lock, bumps the
 * version and reports the change after unlocking; fillStyle copies it into the series' frame.
 */
#include "platform/chartkit/BubbleSeries.h"

#include "platform/chartkit/ChartFrame.h"

namespace chartkit {

BubbleSeries::BubbleSeries()
    : PointSeries(SeriesKind::Bubble)
{
}

Marker BubbleSeries::marker() const
{
    std::lock_guard lock(m_mutex);
    return m_marker;
}

void BubbleSeries::setMarker(const Marker& marker)
{
    {
        std::lock_guard lock(m_mutex);
        m_marker = marker;
        ++m_version;
    }
    changed();
}

void BubbleSeries::fillStyle(detail::SeriesFrame& frame) const
{
    frame.marker = m_marker;
}

} // namespace chartkit
