/*
 * Holds the state every series shares under m_mutex: kind, tag, brush, name, chart and data-source
 * links, and version counters. It turns that state into the SeriesFrame that painting reads.
 * Setters that affect painting bump m_version under the lock and call changed() afterwards.
 * snapshot reuses the previous frame when the series, version and reload count all match. In this
 * base class, label and tooltip reads return none, and attempts to set them return false.
 */
#include "platform/chartkit/Series.h"

#include "platform/chartkit/Chart.h"
#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/Point.h"

namespace chartkit {

Series::Series(SeriesKind kind)
    : m_kind(kind)
{
}

Series::~Series() = default;

int Series::tag() const
{
    std::lock_guard lock(m_mutex);
    return m_tag;
}

void Series::setTag(int tag)
{
    {
        std::lock_guard lock(m_mutex);
        m_tag = tag;
        ++m_version;
    }
    changed();
}

void Series::setDataSource(const std::shared_ptr<SeriesDataSource>& dataSource)
{
    std::lock_guard lock(m_mutex);
    m_dataSource = dataSource;
}

std::shared_ptr<SeriesDataSource> Series::dataSource() const
{
    std::lock_guard lock(m_mutex);
    return m_dataSource.lock();
}

Brush Series::brush() const
{
    std::lock_guard lock(m_mutex);
    return m_brush;
}

void Series::setBrush(const Brush& brush)
{
    {
        std::lock_guard lock(m_mutex);
        m_brush = brush;
        ++m_version;
    }
    changed();
}

QString Series::name() const
{
    std::lock_guard lock(m_mutex);
    return m_name;
}

void Series::setName(const QString& name)
{
    std::lock_guard lock(m_mutex);
    m_name = name;
}

std::shared_ptr<Chart> Series::chart() const
{
    std::lock_guard lock(m_mutex);
    return m_chart.lock();
}

void Series::setChart(const std::weak_ptr<Chart>& chart)
{
    std::lock_guard lock(m_mutex);
    m_chart = chart;
}

Point Series::point(std::size_t index)
{
    // shared_from_this needs the series to be owned by a std::shared_ptr; otherwise it throws
    // std::bad_weak_ptr.
    return Point(shared_from_this(), index);
}

void Series::changed()
{
    // chart() takes and releases m_mutex before the chart is called, so no series lock is held
    // during the notification.
    if (auto c = chart())
        c->changed();
}

void Series::markReloaded()
{
    std::lock_guard lock(m_mutex);
    // Bumps only the reload count; snapshot compares it as well as m_version.
    ++m_reloads;
}

std::shared_ptr<const detail::SeriesFrame> Series::snapshot(
    const std::shared_ptr<const detail::SeriesFrame>& previous) const
{
    // Taken before the lock; the frame holds the series, keeping it alive while painting uses the
    // frame.
    auto self = std::const_pointer_cast<Series>(shared_from_this());
    std::lock_guard lock(m_mutex);
    // Every change bumps the version, so an equal version (of this very series) is equal content.
    if (previous && previous->series == self && previous->version == m_version && previous->reloads == m_reloads)
        return previous;
    auto frame = std::make_shared<detail::SeriesFrame>();
    frame->series = std::move(self);
    frame->kind = m_kind;
    frame->tag = m_tag;
    frame->brush = m_brush;
    frame->version = m_version;
    frame->reloads = m_reloads;
    // Filled under the same lock as the recorded version, so contents and version agree.
    fillFrame(*frame);
    return frame;
}

QString Series::labelAt(std::size_t) const
{
    return {};
}
bool Series::setLabelAt(std::size_t, const QString&)
{
    return false;
}
std::shared_ptr<Tooltip> Series::tooltipAt(std::size_t) const
{
    return nullptr;
}
bool Series::setTooltipAt(std::size_t, const std::shared_ptr<Tooltip>&)
{
    return false;
}

} // namespace chartkit
