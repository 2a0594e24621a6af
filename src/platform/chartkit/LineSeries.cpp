/*
 * Stores a line series' stroke thickness, turning any value not above zero into 1.0. Each set
 * happens under the series mutex with a version bump and a change notice, and fillStyle copies the
 * value into the series frame.
 */
#include "platform/chartkit/LineSeries.h"

#include "platform/chartkit/ChartFrame.h"

namespace chartkit {

LineSeries::LineSeries()
    : PointSeries(SeriesKind::Line)
{
}

double LineSeries::lineThickness() const
{
    std::lock_guard lock(m_mutex);
    return m_thickness;
}

void LineSeries::setLineThickness(double thickness)
{
    {
        std::lock_guard lock(m_mutex);
        m_thickness = thickness > 0 ? thickness : 1.0;
        ++m_version;
    }
    changed();
}

void LineSeries::fillStyle(detail::SeriesFrame& frame) const
{
    frame.thickness = m_thickness;
}

} // namespace chartkit
