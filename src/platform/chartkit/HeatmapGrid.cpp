#include "platform/chartkit/HeatmapGrid.h"

#include <algorithm>

namespace chartkit {

namespace {
const std::vector<double> kNone;
constexpr std::size_t kCellsPerChunk = 1 << 16;
}

HeatmapGrid::HeatmapGrid(std::vector<double> columnXs, std::vector<double> rowYs)
    : m_xs(std::make_shared<const std::vector<double>>(std::move(columnXs)))
    , m_ys(std::make_shared<const std::vector<double>>(std::move(rowYs)))
{
    const std::size_t rows = m_ys->size();
    // Each chunk holds whole columns, so a column is always contiguous.
    m_columnsPerChunk = rows == 0 ? 1 : std::max<std::size_t>(1, kCellsPerChunk / rows);
    m_cells = detail::ChunkedArray<float>(
        m_xs->size() * rows, m_columnsPerChunk * std::max<std::size_t>(rows, 1), 0.0f);
}

HeatmapGrid HeatmapGrid::fromStates(std::span<const PointState> states)
{
    std::vector<double> xs;
    std::vector<double> ys;
    xs.reserve(states.size());
    ys.reserve(states.size());
    for (const PointState& s : states) {
        xs.push_back(s.x());
        ys.push_back(s.y());
    }
    auto unique = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    unique(xs);
    unique(ys);
    HeatmapGrid grid(xs, ys);
    for (const PointState& s : states) {
        const auto c = static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), s.x()) - xs.begin());
        const auto r = static_cast<std::size_t>(std::lower_bound(ys.begin(), ys.end(), s.y()) - ys.begin());
        if (c < xs.size() && r < ys.size())
            grid.setValue(grid.cellIndex(c, r), static_cast<float>(s.value()));
    }
    return grid;
}

const std::vector<double>& HeatmapGrid::columnXs() const
{
    return m_xs ? *m_xs : kNone;
}
const std::vector<double>& HeatmapGrid::rowYs() const
{
    return m_ys ? *m_ys : kNone;
}

float HeatmapGrid::value(std::size_t cell) const
{
    return cell < m_cells.size() ? m_cells[cell] : 0.0f;
}

void HeatmapGrid::setValue(std::size_t cell, float value)
{
    if (cell < m_cells.size())
        m_cells.mutableAt(cell) = value;
}

void HeatmapGrid::setValues(std::size_t firstCell, std::span<const float> values)
{
    m_cells.assign(firstCell, values);
}

void HeatmapGrid::addToValues(std::span<const std::size_t> cells, float delta)
{
    for (std::size_t cell : cells)
        if (cell < m_cells.size())
            m_cells.mutableAt(cell) += delta;
}

std::vector<float> HeatmapGrid::values() const
{
    return m_cells.toVector();
}

std::span<const float> HeatmapGrid::column(std::size_t column) const
{
    const std::size_t rows = rowCount();
    if (column >= columnCount() || rows == 0)
        return {};
    const auto chunk = m_cells.chunk(column / m_columnsPerChunk);
    return chunk.subspan((column % m_columnsPerChunk) * rows, rows);
}

PointState HeatmapGrid::stateAt(std::size_t cell) const
{
    const std::size_t rows = rowCount();
    if (cell >= m_cells.size() || rows == 0)
        return {};
    return PointState((*m_xs)[cell / rows], (*m_ys)[cell % rows], m_cells[cell]);
}

} // namespace chartkit
