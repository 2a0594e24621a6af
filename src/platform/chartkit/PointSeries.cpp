/*
 * Keeps a series' points in one PointStore guarded by the series' mutex. Readers either copy the
 * whole store under the lock and build their result after releasing it, or read single entries
 * while holding it. Writers change the store under the lock and bump m_version so snapshot makes a
 * new frame, then call changed() after releasing it. reload asks the data source without the lock,
 * builds a fresh store and swaps it in. Labels and tooltips are immutable shared maps replaced as
 * a whole, so store copies taken earlier keep the maps they had.
 */
#include "platform/chartkit/PointSeries.h"

#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/SeriesDataSource.h"
#include "platform/chartkit/Tooltip.h"

#include <algorithm>

namespace chartkit {

using detail::PointStore;

PointSeries::PointSeries(SeriesKind kind)
    : Series(kind)
{
}

std::size_t PointSeries::pointCount() const
{
    std::lock_guard lock(m_mutex);
    return m_store.size();
}

std::vector<PointData> PointSeries::points() const
{
    // The copy is taken under the lock, and the conversion runs without it.
    PointStore store;
    {
        std::lock_guard lock(m_mutex);
        store = m_store;
    }
    std::vector<PointData> out(store.size());
    store.forEach([&](std::size_t i, const PointState& s) { out[i].state = s; });
    if (store.labels)
        for (const auto& [i, label] : *store.labels)
            out[i].label = label;
    if (store.tooltips)
        for (const auto& [i, tooltip] : *store.tooltips)
            out[i].tooltip = tooltip;
    return out;
}

std::vector<PointState> PointSeries::states() const
{
    PointStore store;
    {
        std::lock_guard lock(m_mutex);
        store = m_store;
    }
    return store.toVector();
}

std::vector<PointState> PointSeries::states(std::size_t first, std::size_t count) const
{
    std::lock_guard lock(m_mutex);
    const std::size_t size = m_store.size();
    std::vector<PointState> out;
    if (first >= size)
        return out;
    // Clamping keeps first + count within the points. Example: size 10, first 8, count 5 yields
    // states 8 and 9.
    count = std::min(count, size - first);
    out.reserve(count);
    for (std::size_t i = first; i < first + count; ++i)
        out.push_back(m_store.state(i));
    return out;
}

void PointSeries::setStates(std::size_t first, std::span<const PointState> states)
{
    {
        std::lock_guard lock(m_mutex);
        m_store.assign(first, states);
        // The bump makes the next snapshot copy the store instead of reusing the previous frame.
        ++m_version;
    }
    // Called after the lock is released, since Series::changed must not run with m_mutex held.
    changed();
}

void PointSeries::setYValues(std::size_t first, std::span<const double> ys)
{
    {
        std::lock_guard lock(m_mutex);
        m_store.assignY(first, ys);
        ++m_version;
    }
    changed();
}

void PointSeries::setBrushes(std::size_t first, std::span<const std::optional<Brush>> brushes)
{
    {
        std::lock_guard lock(m_mutex);
        m_store.assignBrushes(first, brushes);
        ++m_version;
    }
    changed();
}

void PointSeries::reload()
{
    std::vector<PointData> points;
    QString name;
    // With no data source the series reloads empty and with an empty name.
    if (auto ds = dataSource()) {
        points = ds->pointsForSeries(*this);
        name = ds->nameForSeries(*this);
    }
    PointStore store(points.size());
    store.assign(0, points.size(), [&](std::size_t i) -> const PointState& { return points[i].state; });
    std::map<std::size_t, QString> labels;
    std::map<std::size_t, std::shared_ptr<Tooltip>> tooltips;
    for (std::size_t i = 0; i < points.size(); ++i) {
        PointData& p = points[i];
        // Empty labels are not stored, matching setLabelAt, where an empty label removes the
        // entry.
        if (!p.label.isEmpty())
            labels.emplace(i, std::move(p.label));
        if (p.tooltip)
            tooltips.emplace(i, std::move(p.tooltip));
    }
    // Maps stay null when there is nothing to hold; readers test for null before looking up.
    if (!labels.empty())
        store.labels = std::make_shared<const std::map<std::size_t, QString>>(std::move(labels));
    if (!tooltips.empty())
        store.tooltips
            = std::make_shared<const std::map<std::size_t, std::shared_ptr<Tooltip>>>(std::move(tooltips));
    auto c = chart();
    // New tooltips are attached before the store is installed. If the series is in no chart, they
    // are not attached here.
    if (store.tooltips && c)
        for (const auto& [index, tooltip] : *store.tooltips)
            tooltip->attachTo(c);
    setName(name);
    {
        std::lock_guard lock(m_mutex);
        // After the swap, `store` holds the old points, which are released when the function
        // returns and the lock is already free.
        std::swap(m_store, store);
        ++m_version;
    }
    // The old store is released here, outside the lock.
}

void PointSeries::fillFrame(detail::SeriesFrame& frame) const
{
    // Runs under m_mutex, held by snapshot, so it reads m_store directly; the copy shares chunks
    // and maps.
    frame.points = m_store;
    fillStyle(frame);
}

PointState PointSeries::stateAt(std::size_t index) const
{
    std::lock_guard lock(m_mutex);
    return index < m_store.size() ? m_store.state(index) : PointState {};
}

bool PointSeries::editState(std::size_t index, const std::function<void(PointState&)>& edit)
{
    {
        std::lock_guard lock(m_mutex);
        if (index >= m_store.size())
            return false;
        // Read, edit and write all happen under one lock, so concurrent edits of different fields
        // do not lose each other. `edit` runs with m_mutex held and must not call back into the
        // series.
        PointState state = m_store.state(index);
        edit(state);
        m_store.setState(index, state);
        ++m_version;
    }
    changed();
    return true;
}

QString PointSeries::labelAt(std::size_t index) const
{
    std::lock_guard lock(m_mutex);
    if (!m_store.labels)
        return {};
    auto it = m_store.labels->find(index);
    return it == m_store.labels->end() ? QString() : it->second;
}

bool PointSeries::setLabelAt(std::size_t index, const QString& label)
{
    std::shared_ptr<const std::map<std::size_t, QString>> old;
    {
        std::lock_guard lock(m_mutex);
        if (index >= m_store.size())
            return false;
        // The map is copied and changed, never edited in place, because store copies already
        // handed out share it.
        auto labels = m_store.labels ? *m_store.labels : std::map<std::size_t, QString> {};
        if (label.isEmpty())
            labels.erase(index);
        else
            labels[index] = label;
        // `old` keeps the previous map alive until after the lock is dropped, so its release
        // happens outside the lock. Moving from it also leaves the field null when the new map is
        // empty.
        old = std::move(m_store.labels);
        if (!labels.empty())
            m_store.labels = std::make_shared<const std::map<std::size_t, QString>>(std::move(labels));
        ++m_version;
    }
    changed();
    return true;
}

std::shared_ptr<Tooltip> PointSeries::tooltipAt(std::size_t index) const
{
    std::lock_guard lock(m_mutex);
    if (!m_store.tooltips)
        return nullptr;
    auto it = m_store.tooltips->find(index);
    return it == m_store.tooltips->end() ? nullptr : it->second;
}

bool PointSeries::setTooltipAt(std::size_t index, const std::shared_ptr<Tooltip>& tooltip)
{
    std::shared_ptr<const std::map<std::size_t, std::shared_ptr<Tooltip>>> old;
    {
        std::lock_guard lock(m_mutex);
        if (index >= m_store.size())
            return false;
        auto tooltips
            = m_store.tooltips ? *m_store.tooltips : std::map<std::size_t, std::shared_ptr<Tooltip>> {};
        if (tooltip)
            tooltips[index] = tooltip;
        else
            tooltips.erase(index);
        old = std::move(m_store.tooltips);
        if (!tooltips.empty())
            m_store.tooltips = std::make_shared<const std::map<std::size_t, std::shared_ptr<Tooltip>>>(
                std::move(tooltips));
        ++m_version;
    }
    // Attached outside the lock, because chart() takes m_mutex itself.
    if (tooltip)
        tooltip->attachTo(chart());
    changed();
    return true;
}

} // namespace chartkit
