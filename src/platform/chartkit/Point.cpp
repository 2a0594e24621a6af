/*
 * Forwards every read and write of one point to its series by index. A handle with no series reads
 * defaults and ignores writes. The index itself is passed on as it is, so an index past the end is
 * handled by the series' own methods.
 */
#include "platform/chartkit/Point.h"

#include "platform/chartkit/Series.h"
#include "platform/chartkit/Tooltip.h"

namespace chartkit {

Point::Point(std::shared_ptr<Series> series, std::size_t index)
    : m_series(std::move(series))
    , m_index(index)
{
}

bool Point::isValid() const
{
    // Compares against the current count, so a handle turns invalid once a reload leaves fewer
    // points.
    return m_series && m_index < m_series->pointCount();
}

PointState Point::state() const
{
    return m_series ? m_series->stateAt(m_index) : PointState {};
}

PointData Point::data() const
{
    if (!m_series)
        return {};
    // State, label and tooltip come from three separate calls, so a change made between them can
    // show up in some fields and not others.
    return PointData { m_series->stateAt(m_index), m_series->labelAt(m_index), m_series->tooltipAt(m_index) };
}

void Point::setState(const PointState& state)
{
    // Replaces the whole state, brush included. The single-field setters below go through the same
    // editState read-modify-write and keep the other fields.
    if (m_series)
        m_series->editState(m_index, [&](PointState& s) { s = state; });
}

void Point::setX(double x)
{
    if (m_series)
        m_series->editState(m_index, [x](PointState& s) { s.setX(x); });
}

void Point::setY(double y)
{
    if (m_series)
        m_series->editState(m_index, [y](PointState& s) { s.setY(y); });
}

void Point::setValue(double value)
{
    if (m_series)
        m_series->editState(m_index, [value](PointState& s) { s.setValue(value); });
}

void Point::setBrush(std::optional<Brush> brush)
{
    if (m_series)
        m_series->editState(m_index, [&brush](PointState& s) { s.setBrush(brush); });
}

QString Point::label() const
{
    return m_series ? m_series->labelAt(m_index) : QString();
}

void Point::setLabel(const QString& label)
{
    if (m_series)
        m_series->setLabelAt(m_index, label);
}

std::shared_ptr<Tooltip> Point::tooltip() const
{
    return m_series ? m_series->tooltipAt(m_index) : nullptr;
}

void Point::setTooltip(const std::shared_ptr<Tooltip>& tooltip)
{
    if (m_series)
        m_series->setTooltipAt(m_index, tooltip);
}

} // namespace chartkit
