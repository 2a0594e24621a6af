#include "platform/chartkit/HeatmapGrid.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace chartkit {

namespace {
const std::vector<double> kNone;

std::uint64_t nextGeneration()
{
    static std::atomic<std::uint64_t> counter { 0 };
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}
}

HeatmapGrid::HeatmapGrid(std::vector<double> columnXs, std::vector<double> rowYs)
    : m_xs(std::make_shared<const std::vector<double>>(std::move(columnXs)))
    , m_ys(std::make_shared<const std::vector<double>>(std::move(rowYs)))
{
    const std::size_t columns = m_xs->size();
    const std::size_t rows = m_ys->size();
    m_tilesPerRow = (columns + kTileColumns - 1) / kTileColumns;
    m_layoutId = nextGeneration();
    // Every row starts as one shared row of zeros, its tiles one shared block: memory is taken
    // only by the rows and tiles written.
    detail::SharedRef<Row> zeros(new Row);
    const detail::SharedBlock<float> zeroTile(kTileColumns, 0.0f);
    for (std::size_t k = 0; k < m_tilesPerRow; ++k)
        zeros->tiles.push_back(k + 1 == m_tilesPerRow ? detail::SharedBlock<float>(tileLength(k), 0.0f) : zeroTile);
    zeros->generations.assign(m_tilesPerRow, m_layoutId);
    m_ring = detail::SharedRef<Ring>(new Ring);
    m_ring->rows.assign(rows, zeros);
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

std::size_t HeatmapGrid::tileLength(std::size_t k) const
{
    return std::min(kTileColumns, columnCount() - k * kTileColumns);
}

HeatmapGrid::Row& HeatmapGrid::mutableRow(std::size_t physicalRow)
{
    if (!m_ring.isUnique()) {
        detail::SharedRef<Ring> fresh(new Ring);
        fresh->rows = m_ring->rows;
        m_ring = std::move(fresh);
    }
    auto& row = m_ring->rows[physicalRow];
    if (!row.isUnique()) {
        detail::SharedRef<Row> fresh(new Row);
        fresh->tiles = row->tiles;
        fresh->generations = row->generations;
        row = std::move(fresh);
    }
    return *row.get();
}

float* HeatmapGrid::mutableTile(Row& row, std::size_t k, std::uint64_t generation, bool overwriteAll)
{
    row.generations[k] = generation;
    return row.tiles[k].mutableData(overwriteAll);
}

float HeatmapGrid::value(std::size_t cell) const
{
    if (cell >= cellCount())
        return 0.0f;
    const std::size_t rows = rowCount();
    const std::size_t c = cell / rows;
    return row(physicalRow(cell % rows)).tiles[c / kTileColumns].data()[c % kTileColumns];
}

void HeatmapGrid::setValue(std::size_t cell, float value)
{
    if (cell >= cellCount())
        return;
    const std::size_t rows = rowCount();
    const std::size_t c = cell / rows;
    Row& r = mutableRow(physicalRow(cell % rows));
    mutableTile(r, c / kTileColumns, nextGeneration())[c % kTileColumns] = value;
}

void HeatmapGrid::setValues(std::size_t firstCell, std::span<const float> values)
{
    const std::size_t cells = cellCount();
    if (firstCell >= cells)
        return;
    const std::size_t n = std::min(values.size(), cells - firstCell);
    const std::size_t rows = rowCount();
    const std::uint64_t generation = nextGeneration();
    // Row by row, so each tile is detached once and written in column order.
    for (std::size_t r = 0; r < rows; ++r) {
        // The first cell at or after firstCell that lies in row r.
        std::size_t cell = firstCell + (r + rows - firstCell % rows) % rows;
        if (cell >= firstCell + n)
            continue;
        Row& row = mutableRow(physicalRow(r));
        while (cell < firstCell + n) {
            const std::size_t c = cell / rows;
            const std::size_t k = c / kTileColumns;
            float* tile = mutableTile(row, k, generation);
            const std::size_t end = std::min((k + 1) * kTileColumns, (firstCell + n + rows - 1 - r) / rows);
            for (std::size_t col = c; col < end; ++col, cell += rows)
                tile[col - k * kTileColumns] = values[cell - firstCell];
        }
    }
}

void HeatmapGrid::addToValues(std::span<const std::size_t> cells, float delta)
{
    const std::size_t count = cellCount();
    const std::size_t rows = rowCount();
    const std::uint64_t generation = nextGeneration();
    // A sweep's hits change row nearly every time and so land all over the grid. Sorted by row
    // first (a counting sort, in cache), they are written row by row in column order: each tile is
    // detached once, and the writes run forward through memory, which the caches can fetch ahead.
    std::vector<std::size_t> starts(rows + 1, 0);
    std::vector<std::size_t> columns(cells.size());
    const auto rowOf = [&](std::size_t cell, std::size_t c) {
        std::size_t p = m_head + (cell - c * rows);
        return p >= rows ? p - rows : p;
    };
    for (std::size_t cell : cells)
        if (cell < count)
            ++starts[rowOf(cell, cell / rows) + 1];
    for (std::size_t p = 0; p < rows; ++p)
        starts[p + 1] += starts[p];
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t cell : cells) {
        if (cell >= count)
            continue;
        // One division a cell: hits come by the hundred thousand per sweep.
        const std::size_t c = cell / rows;
        columns[next[rowOf(cell, c)]++] = c;
    }
    for (std::size_t p = 0; p < rows; ++p) {
        if (starts[p] == starts[p + 1])
            continue;
        Row& row = mutableRow(p);
        std::size_t block = std::numeric_limits<std::size_t>::max();
        float* tile = nullptr;
        for (std::size_t i = starts[p]; i < starts[p + 1]; ++i) {
            const std::size_t c = columns[i];
            const std::size_t k = c / kTileColumns;
            if (k != block) {
                block = k;
                tile = mutableTile(row, k, generation);
            }
            tile[c - k * kTileColumns] += delta;
        }
    }
}

std::vector<float> HeatmapGrid::values() const
{
    const std::size_t rows = rowCount();
    std::vector<float> out(cellCount());
    for (std::size_t r = 0; r < rows; ++r) {
        const Row& row = this->row(physicalRow(r));
        for (std::size_t k = 0; k < m_tilesPerRow; ++k) {
            const float* tile = row.tiles[k].data();
            const std::size_t first = k * kTileColumns;
            for (std::size_t i = 0, n = tileLength(k); i < n; ++i)
                out[(first + i) * rows + r] = tile[i];
        }
    }
    return out;
}

std::vector<float> HeatmapGrid::column(std::size_t column) const
{
    const std::size_t rows = rowCount();
    std::vector<float> out;
    if (column >= columnCount())
        return out;
    out.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r)
        out.push_back(value(cellIndex(column, r)));
    return out;
}

void HeatmapGrid::insertFirstRow(std::span<const float> values)
{
    const std::size_t rows = rowCount();
    if (rows == 0)
        return;
    m_head = (m_head + rows - 1) % rows;
    const std::uint64_t generation = nextGeneration();
    if (!m_ring.isUnique()) {
        detail::SharedRef<Ring> fresh(new Ring);
        fresh->rows = m_ring->rows;
        m_ring = std::move(fresh);
    }
    // Every cell of the row is written: a row a copy still holds is replaced, not cloned.
    auto& ref = m_ring->rows[m_head];
    if (!ref.isUnique()) {
        detail::SharedRef<Row> fresh(new Row);
        fresh->tiles.resize(m_tilesPerRow);
        for (std::size_t k = 0; k < m_tilesPerRow; ++k)
            fresh->tiles[k] = detail::SharedBlock<float>::uninitialized(tileLength(k));
        fresh->generations.resize(m_tilesPerRow);
        ref = std::move(fresh);
    }
    Row& row = *ref.get();
    for (std::size_t k = 0; k < m_tilesPerRow; ++k) {
        float* tile = mutableTile(row, k, generation, true);
        const std::size_t first = k * kTileColumns;
        const std::size_t length = tileLength(k);
        const std::size_t given = first < values.size() ? std::min(length, values.size() - first) : 0;
        if (given > 0)
            std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(first), given, tile);
        std::fill(tile + given, tile + length, 0.0f);
    }
}

PointState HeatmapGrid::stateAt(std::size_t cell) const
{
    const std::size_t rows = rowCount();
    if (cell >= cellCount() || rows == 0)
        return {};
    return PointState((*m_xs)[cell / rows], (*m_ys)[cell % rows], value(cell));
}

std::span<const float> HeatmapGrid::tile(std::size_t row, std::size_t k) const
{
    const auto& t = this->row(physicalRow(row)).tiles[k];
    return { t.data(), t.size() };
}

std::uint64_t HeatmapGrid::tileGeneration(std::size_t row, std::size_t k) const
{
    return this->row(physicalRow(row)).generations[k];
}

} // namespace chartkit
