/*
 * Keeps a heat map's grid and brush scale behind m_mutex for a Series. Each setter changes the
 * data and bumps m_version inside the lock, then calls changed() after leaving it. Readers copy
 * under the lock: grid() returns a HeatmapGrid whose storage is shared until written. The scale is
 * a shared pointer to a const value that is replaced whole, never edited, so a copy taken by
 * fillFrame does not change underneath it. reload pulls the cells and the name from the data
 * source.
 */
#include "platform/chartkit/HeatmapSeries.h"

#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/SeriesDataSource.h"

namespace chartkit {

HeatmapSeries::HeatmapSeries()
    : Series(SeriesKind::Heatmap)
    , m_scale(std::make_shared<const BrushScale>())
{
}

BrushScale HeatmapSeries::scale() const
{
    std::lock_guard lock(m_mutex);
    return *m_scale;
}

void HeatmapSeries::setScale(const BrushScale& scale)
{
    // The new scale is built before the lock is taken; after the swap, `s` holds the old one,
    // which is released when the function returns, outside the lock.
    auto s = std::make_shared<const BrushScale>(scale);
    {
        std::lock_guard lock(m_mutex);
        std::swap(m_scale, s);
        ++m_version;
    }
    changed();
}

std::size_t HeatmapSeries::pointCount() const
{
    std::lock_guard lock(m_mutex);
    return m_grid.cellCount();
}

std::size_t HeatmapSeries::columnCount() const
{
    std::lock_guard lock(m_mutex);
    return m_grid.columnCount();
}

std::size_t HeatmapSeries::rowCount() const
{
    std::lock_guard lock(m_mutex);
    return m_grid.rowCount();
}

HeatmapGrid HeatmapSeries::grid() const
{
    std::lock_guard lock(m_mutex);
    return m_grid;
}

double HeatmapSeries::cellValue(std::size_t cell) const
{
    std::lock_guard lock(m_mutex);
    return m_grid.value(cell);
}

void HeatmapSeries::setCellValue(std::size_t cell, double value)
{
    {
        std::lock_guard lock(m_mutex);
        // The grid ignores an out-of-range cell, yet the version is still bumped and changed() is
        // still sent.
        m_grid.setValue(cell, static_cast<float>(value));
        ++m_version;
    }
    changed();
}

void HeatmapSeries::setCellValues(std::size_t firstCell, std::span<const float> values)
{
    {
        std::lock_guard lock(m_mutex);
        m_grid.setValues(firstCell, values);
        ++m_version;
    }
    changed();
}

void HeatmapSeries::addToCellValues(std::span<const std::size_t> cells, double delta)
{
    {
        std::lock_guard lock(m_mutex);
        m_grid.addToValues(cells, static_cast<float>(delta));
        ++m_version;
    }
    changed();
}

void HeatmapSeries::setGrid(HeatmapGrid grid)
{
    {
        std::lock_guard lock(m_mutex);
        std::swap(m_grid, grid);
        ++m_version;
    }
    changed();
    // `grid` now holds the old cells; they are released outside the lock.
}

void HeatmapSeries::reload()
{
    HeatmapGrid grid;
    QString name;
    // A grid from the data source is preferred; otherwise one is built from loose point states,
    // where the last point per cell wins. Without a data source, the grid and the name become
    // empty.
    if (auto ds = dataSource()) {
        if (auto g = ds->heatmapForSeries(*this)) {
            grid = std::move(*g);
        } else {
            const auto points = ds->pointsForSeries(*this);
            std::vector<PointState> states;
            states.reserve(points.size());
            for (const auto& p : points)
                states.push_back(p.state);
            grid = HeatmapGrid::fromStates(states);
        }
        name = ds->nameForSeries(*this);
    }
    setName(name);
    std::lock_guard lock(m_mutex);
    std::swap(m_grid, grid);
    ++m_version;
    // `grid` now holds the old cells; they are released after the lock (destructor order).
}

void HeatmapSeries::fillFrame(detail::SeriesFrame& frame) const
{
    // Copies a grid handle and a shared_ptr, so the frame shares storage with the series until
    // either side writes.
    frame.grid = m_grid;
    frame.scale = m_scale;
}

PointState HeatmapSeries::stateAt(std::size_t index) const
{
    std::lock_guard lock(m_mutex);
    return m_grid.stateAt(index);
}

bool HeatmapSeries::editState(std::size_t index, const std::function<void(PointState&)>& edit)
{
    {
        std::lock_guard lock(m_mutex);
        // An out-of-range index returns false, and no change is notified.
        if (index >= m_grid.cellCount())
            return false;
        PointState s = m_grid.stateAt(index);
        // The callback runs under the lock; of its edits, only the value is written back, as a
        // float.
        edit(s);
        m_grid.setValue(index, static_cast<float>(s.value()));
        ++m_version;
    }
    changed();
    return true;
}

} // namespace chartkit
