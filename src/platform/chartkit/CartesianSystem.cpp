/*
 * Holds the plot's border, grid-line styles, crosshairs and two axes. Every setter goes through
 * Chart::set, which changes the field under the chart's model lock and then publishes unless a
 * transaction is open. Getters read under that same lock. fillFrame copies all of this, and both
 * axes, into a frame while Chart::publish holds the lock.
 */
#include "platform/chartkit/CartesianSystem.h"

#include "platform/chartkit/Chart.h"
#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/Crosshair.h"

#include <algorithm>

namespace chartkit {

CartesianSystem::CartesianSystem(Chart& chart)
    : m_chart(chart)
    , m_xAxis(chart, AxisKind::X)
    , m_yAxis(chart, AxisKind::Y)
{
}

void CartesianSystem::setBorderColor(const QColor& color)
{
    m_chart.set([&] { m_borderColor = color; });
}

QColor CartesianSystem::borderColor() const
{
    std::lock_guard lock(m_chart.m_mutex);
    return m_borderColor;
}

void CartesianSystem::setBorderVisible(bool visible)
{
    m_chart.set([&] { m_borderVisible = visible; });
}

bool CartesianSystem::isBorderVisible() const
{
    std::lock_guard lock(m_chart.m_mutex);
    return m_borderVisible;
}

void CartesianSystem::setXAlongY(const GridLineStyle& style)
{
    m_chart.set([&] { m_xAlongY = style; });
}

GridLineStyle CartesianSystem::xAlongY() const
{
    std::lock_guard lock(m_chart.m_mutex);
    return m_xAlongY;
}

void CartesianSystem::setYAlongX(const GridLineStyle& style)
{
    m_chart.set([&] { m_yAlongX = style; });
}

GridLineStyle CartesianSystem::yAlongX() const
{
    std::lock_guard lock(m_chart.m_mutex);
    return m_yAlongX;
}

void CartesianSystem::addCrosshair(const std::shared_ptr<Crosshair>& crosshair)
{
    if (!crosshair)
        return;
    // The crosshair is attached to the chart before it is listed, and before the lock is taken,
    // even if it is already present.
    crosshair->attachTo(m_chart.weak_from_this());
    m_chart.set([&] {
        // A duplicate is ignored, so each crosshair is listed at most once.
        if (std::find(m_crosshairs.begin(), m_crosshairs.end(), crosshair) == m_crosshairs.end())
            m_crosshairs.push_back(crosshair);
    });
}

void CartesianSystem::removeCrosshair(const std::shared_ptr<Crosshair>& crosshair)
{
    // Removing a crosshair that is not listed still publishes a frame.
    m_chart.set([&] { std::erase(m_crosshairs, crosshair); });
}

std::vector<std::shared_ptr<Crosshair>> CartesianSystem::crosshairs() const
{
    std::lock_guard lock(m_chart.m_mutex);
    return m_crosshairs;
}

void CartesianSystem::updateCrosshairs()
{
    // Only repaints; no new frame is built, so a crosshair move costs no series copies.
    m_chart.requestRepaint();
}

void CartesianSystem::fillFrame(detail::ChartFrame& frame) const
{
    frame.borderColor = m_borderColor;
    frame.borderVisible = m_borderVisible;
    frame.xAlongY = m_xAlongY;
    frame.yAlongX = m_yAlongX;
    // Copying the shared pointers keeps the crosshairs alive as long as the frame.
    frame.crosshairs = m_crosshairs;
    m_xAxis.fillFrame(frame.x);
    m_yAxis.fillFrame(frame.y);
}

} // namespace chartkit
