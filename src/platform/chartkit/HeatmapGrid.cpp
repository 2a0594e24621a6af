/*
 * Stores a heatmap's float values column by column over a ring of rows, each row split into tiles
 * of kTileColumns columns that hold either a whole float block or a sorted list of sparse cells.
 * The ring, its rows and their blocks are shared between copies and detached only when written, so
 * a copy shares all storage and a write clones just the ring's list of row references and the rows
 * it touches. Logical row r lives in a physical slot offset by m_head, which lets insertFirstRow
 * add a first row by rotating the head instead of moving rows. Every write stamps the tiles it
 * touches with a fresh generation, which tileGeneration exposes so readers can tell which tiles
 * changed.
 */
#include "platform/chartkit/HeatmapGrid.h"

#include <algorithm>
#include <atomic>
#include <bit>

namespace chartkit {

namespace {
// Returned by reference when a coordinate pointer is null, so the accessors always have a vector
// to refer to.
const std::vector<double> kNone;

// fetch_add hands each caller a distinct number on any thread; the first one returned is 1.
std::uint64_t nextGeneration()
{
    static std::atomic<std::uint64_t> counter { 0 };
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The most cells a sparse tile of `length` columns keeps before it holds every value: from a
// thirty-second to three eighths of them, by tile, so that tiles hit alike (the noise of a
// density) do not all grow whole in one sweep.
std::size_t sparseLimit(std::size_t physicalRow, std::size_t k, std::size_t length)
{
    // Mixes the physical row and tile number into one hash, so each tile gets its own fixed limit
    // that does not change between sweeps.
    std::uint64_t h = physicalRow * 0x9E3779B97F4A7C15ull ^ k * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    // For a tile of 64 columns: 64 / 32 = 2 and 64 * 11 / 32 = 22, so the hash modulo 23 adds 0 to
    // 22 and the limit runs from 2 to 24 cells.
    return length / 32 + h % (length * 11 / 32 + 1);
}
}

HeatmapGrid::HeatmapGrid(std::vector<double> columnXs, std::vector<double> rowYs)
    : m_xs(std::make_shared<const std::vector<double>>(std::move(columnXs)))
    , m_ys(std::make_shared<const std::vector<double>>(std::move(rowYs)))
{
    const std::size_t columns = m_xs->size();
    const std::size_t rows = m_ys->size();
    // Rounds up, so a short last tile still counts: with 64-column tiles, 130 columns give 3 tiles
    // per row, the last holding 2.
    m_tilesPerRow = (columns + kTileColumns - 1) / kTileColumns;
    // The layout id doubles as the generation of every tile that has never been written.
    m_layoutId = nextGeneration();
    // Every row starts as one shared row of empty sparse tiles: memory is taken only by the rows
    // and tiles written.
    detail::SharedRef<Row> zeros(new Row(m_tilesPerRow));
    for (Tile& tile : zeros->tiles)
        tile.generation = m_layoutId;
    m_ring = detail::SharedRef<Ring>(new Ring);
    // All rows refer to the one zero row; mutableRow clones it for a row only when that row is
    // first written.
    m_ring->rows.assign(rows, zeros);
}

// Columns and rows become the distinct sorted X and Y values of the states; a state whose X and Y
// repeat an earlier state's overwrites that cell, and values are narrowed to float.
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
    // xs and ys are passed as copies, since the lookups below still need them.
    HeatmapGrid grid(xs, ys);
    for (const PointState& s : states) {
        // Every state's X is in xs, so lower_bound lands on its exact column; the size checks
        // below only guard the index.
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

// Only the last tile can be short: with 130 columns and 64-column tiles, tile 2 has min(64, 130 -
// 128) = 2 columns. k must be a valid tile index.
std::size_t HeatmapGrid::tileLength(std::size_t k) const
{
    return std::min(kTileColumns, columnCount() - k * kTileColumns);
}

// Copy-on-write at two levels: a ring shared with another grid is copied first, then the one row
// if another ring still refers to it.
HeatmapGrid::Row& HeatmapGrid::mutableRow(std::size_t physicalRow)
{
    if (!m_ring.isUnique()) {
        detail::SharedRef<Ring> fresh(new Ring);
        fresh->rows = m_ring->rows;
        m_ring = std::move(fresh);
    }
    auto& row = m_ring->rows[physicalRow];
    if (!row.isUnique())
        row = detail::SharedRef<Row>(new Row(*row.get()));
    return *row.get();
}

// Gives a writable pointer to a tile's whole block, turning a sparse tile into a whole one first
// and stamping the generation. With overwriteAll the caller writes every cell, so the new block is
// left uninitialized and the sparse cells are not copied.
float* HeatmapGrid::mutableTile(Row& row, std::size_t k, std::uint64_t generation, bool overwriteAll)
{
    row.tiles[k].generation = generation;
    if (!row.tiles[k].values) {
        if (overwriteAll)
            row.tiles[k].values = detail::SharedBlock<float>::uninitialized(tileLength(k));
        else
            makeWhole(row, k, row.tiles[k].sparseCells());
        // Dropped in both cases, so a tile never holds a whole block and sparse cells at once.
        row.tiles[k].dropSparse();
    }
    return row.tiles[k].values.mutableData(overwriteAll);
}

// Cells missing from the sparse list read as 0 in the whole block.
void HeatmapGrid::makeWhole(Row& row, std::size_t k, std::span<const SparseCell> cells)
{
    detail::SharedBlock<float> whole(tileLength(k), 0.0f);
    float* values = whole.mutableData();
    for (const SparseCell& cell : cells)
        values[cell.column] = cell.value;
    row.tiles[k].values = std::move(whole);
}

void HeatmapGrid::addToTile(Row& row, std::size_t physicalRow, std::size_t k, std::span<std::uint32_t> hits,
    float delta, std::uint64_t generation, std::vector<SparseCell>& scratch)
{
    // A whole tile is added to in place; a sparse tile is merged below, and may grow whole.
    if (!row.tiles[k].values) {
        addToSparseTile(row, physicalRow, k, hits, delta, generation, scratch);
        return;
    }
    float* tile = mutableTile(row, k, generation);
    for (std::uint32_t column : hits)
        tile[column] += delta;
}

// Merges the sorted hits into the tile's sorted cells: with cells (3, 1.0) and (7, 2.0), hits 7,
// 7, 9 and delta 0.5 give (3, 1.0), (7, 3.0), (9, 0.5). Each repeated hit adds delta once more.
void HeatmapGrid::addToSparseTile(Row& row, std::size_t physicalRow, std::size_t k, std::span<std::uint32_t> hits,
    float delta, std::uint64_t generation, std::vector<SparseCell>& merged)
{
    // The merge walks both lists in ascending column order, so unsorted hits are sorted first.
    if (!std::is_sorted(hits.begin(), hits.end()))
        std::sort(hits.begin(), hits.end());
    const std::span<const SparseCell> held = row.tiles[k].sparseCells();
    merged.clear();
    std::size_t i = 0;
    for (std::size_t h = 0; h < hits.size();) {
        const std::uint32_t column = hits[h];
        for (; i < held.size() && held[i].column < column; ++i)
            merged.push_back(held[i]);
        float value = 0.0f;
        if (i < held.size() && held[i].column == column)
            value = held[i++].value;
        // Added hit by hit, as a whole tile adds them, so both give the same sums.
        for (; h < hits.size() && hits[h] == column; ++h)
            value += delta;
        merged.push_back({ column, value });
    }
    // Held cells past the last hit are kept unchanged.
    merged.insert(merged.end(), held.begin() + static_cast<std::ptrdiff_t>(i), held.end());
    row.tiles[k].generation = generation;
    // Past the tile's limit the merged cells become a whole block instead.
    if (merged.size() > sparseLimit(physicalRow, k, tileLength(k))) {
        makeWhole(row, k, merged);
        row.tiles[k].dropSparse();
        return;
    }
    // Room for up to twice as many, so a tile filling sweep by sweep is moved a few times only.
    auto& block = row.tiles[k].sparse;
    // A block shared with a copy, or too small, is replaced: 17 cells get 32 slots, at least 16.
    // The block's size is its room, and sparseCount is how many cells are in use.
    if (!block.isUnique() || block.size() < merged.size())
        block = detail::SharedBlock<SparseCell>::uninitialized(std::max<std::size_t>(16, std::bit_ceil(merged.size())));
    std::copy(merged.begin(), merged.end(), block.mutableData());
    row.tiles[k].sparseCount = static_cast<std::uint32_t>(merged.size());
}

float HeatmapGrid::sparseValue(const Row& row, std::size_t k, std::size_t column) const
{
    // Binary search over the sorted cells; a column not listed reads 0.
    const auto from = cellsFrom(row.tiles[k].sparseCells(), column);
    return !from.empty() && from.front().column == column ? from.front().value : 0.0f;
}

std::span<const HeatmapGrid::SparseCell> HeatmapGrid::cellsFrom(std::span<const SparseCell> cells, std::size_t column)
{
    const auto it = std::lower_bound(cells.begin(), cells.end(), column,
        [](const SparseCell& cell, std::size_t c) { return cell.column < c; });
    return cells.subspan(static_cast<std::size_t>(it - cells.begin()));
}

// Cells run column by column: with 3 rows, cell 7 is column 2, row 1. An index past the grid reads
// 0.
float HeatmapGrid::value(std::size_t cell) const
{
    if (cell >= cellCount())
        return 0.0f;
    const std::size_t rows = rowCount();
    const std::size_t c = cell / rows;
    const Row& r = row(physicalRow(cell % rows));
    const std::size_t k = c / kTileColumns;
    if (const float* values = r.tiles[k].values.data())
        return values[c % kTileColumns];
    return sparseValue(r, k, c % kTileColumns);
}

// Each single write takes its own generation; an index past the grid is ignored.
void HeatmapGrid::setValue(std::size_t cell, float value)
{
    if (cell >= cellCount())
        return;
    const std::size_t rows = rowCount();
    const std::size_t c = cell / rows;
    Row& r = mutableRow(physicalRow(cell % rows));
    mutableTile(r, c / kTileColumns, nextGeneration())[c % kTileColumns] = value;
}

// values are laid out in cell order from firstCell and cut off at the grid's end; all the writes
// share one generation.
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
            // One past the last column that still has a row-r cell below firstCell + n, capped at
            // the tile's end: cells 6 to 10 with 4 rows give 3 for row 1 (cell 9 only) and for row
            // 2 (cells 6 and 10).
            const std::size_t end = std::min((k + 1) * kTileColumns, (firstCell + n + rows - 1 - r) / rows);
            for (std::size_t col = c; col < end; ++col, cell += rows)
                tile[col - k * kTileColumns] = values[cell - firstCell];
        }
    }
}

// Adds delta once per listed cell, so a repeated cell gets it more than once; indices past the
// grid are skipped.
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
    // Finds the physical row without a second division: cell minus c * rows is the logical row,
    // then the head offset is added and wrapped.
    const auto rowOf = [&](std::size_t cell, std::size_t c) {
        std::size_t p = m_head + (cell - c * rows);
        return p >= rows ? p - rows : p;
    };
    // Counts the hits per physical row, and the prefix sums below turn the counts into each row's
    // start in columns.
    for (std::size_t cell : cells)
        if (cell < count)
            ++starts[rowOf(cell, cell / rows) + 1];
    for (std::size_t p = 0; p < rows; ++p)
        starts[p + 1] += starts[p];
    // next holds each row's write position; within a row the columns keep the order the cells were
    // given in.
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t cell : cells) {
        if (cell >= count)
            continue;
        // One division a cell: hits come by the hundred thousand per sweep.
        const std::size_t c = cell / rows;
        columns[next[rowOf(cell, c)]++] = c;
    }
    std::vector<std::uint32_t> local;
    std::vector<SparseCell> merged;
    for (std::size_t p = 0; p < rows; ++p) {
        if (starts[p] == starts[p + 1])
            continue;
        Row& row = mutableRow(p);
        // Run by run of hits on one tile.
        for (std::size_t i = starts[p], end = starts[p + 1]; i < end;) {
            // A run ends at the first hit outside this tile; a column below first wraps to a large
            // unsigned difference and ends it too, so hits out of column order only make shorter
            // runs, each merged on its own.
            const std::size_t first = columns[i] / kTileColumns * kTileColumns;
            local.clear();
            for (; i < end && columns[i] - first < kTileColumns; ++i)
                local.push_back(static_cast<std::uint32_t>(columns[i] - first));
            addToTile(row, p, first / kTileColumns, local, delta, generation, merged);
        }
    }
}

// Adds delta at row rowOfColumn[c] of each column c; entries at or above the row count are
// skipped, and columns beyond the grid are ignored.
void HeatmapGrid::addToColumns(std::span<const std::uint16_t> rowOfColumn, float delta)
{
    const std::size_t rows = rowCount();
    const std::size_t n = std::min(rowOfColumn.size(), columnCount());
    const std::uint64_t generation = nextGeneration();
    // Tile column by tile column, its hits sorted by row (a counting sort, in cache) and written
    // row by row: no list of a whole sweep's cells, and each tile is detached once.
    std::vector<std::size_t> starts(rows + 1);
    std::vector<std::uint32_t> local(kTileColumns);
    std::vector<SparseCell> merged;
    const auto physical = [&](std::size_t row) { return row + m_head < rows ? row + m_head : row + m_head - rows; };
    for (std::size_t first = 0; first < n; first += kTileColumns) {
        const std::size_t end = std::min(n, first + kTileColumns);
        std::fill(starts.begin(), starts.end(), 0);
        // Per tile column, a counting sort by physical row puts each row's hits together in local;
        // since c ascends, each row's hits come out in ascending column order.
        for (std::size_t c = first; c < end; ++c)
            if (rowOfColumn[c] < rows)
                ++starts[physical(rowOfColumn[c]) + 1];
        for (std::size_t p = 0; p < rows; ++p)
            starts[p + 1] += starts[p];
        for (std::size_t c = first; c < end; ++c)
            if (rowOfColumn[c] < rows)
                local[starts[physical(rowOfColumn[c])]++] = static_cast<std::uint32_t>(c - first);
        // Each start now holds the next row's start.
        for (std::size_t p = 0, from = 0; p < rows; from = starts[p++]) {
            if (from == starts[p])
                continue;
            addToTile(mutableRow(p), p, first / kTileColumns,
                std::span(local).subspan(from, starts[p] - from), delta, generation, merged);
        }
    }
}

// A dense copy in cell order; cells that a sparse tile does not list stay 0 from the vector's
// initial values.
std::vector<float> HeatmapGrid::values() const
{
    const std::size_t rows = rowCount();
    std::vector<float> out(cellCount());
    for (std::size_t r = 0; r < rows; ++r) {
        const Row& row = this->row(physicalRow(r));
        for (std::size_t k = 0; k < m_tilesPerRow; ++k) {
            const std::size_t first = k * kTileColumns;
            if (const float* tile = row.tiles[k].values.data()) {
                for (std::size_t i = 0, n = tileLength(k); i < n; ++i)
                    out[(first + i) * rows + r] = tile[i];
                continue;
            }
            for (const SparseCell& cell : row.tiles[k].sparseCells())
                out[(first + cell.column) * rows + r] = cell.value;
        }
    }
    return out;
}

// Empty for a column past the grid; otherwise one value per row, from row 0 on.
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

// Rotating the head back makes the new row logical row 0 and reuses the slot of the former last
// row, which drops out. With 3 rows and head 0, the head becomes 2. Extra values are ignored and
// missing ones become 0; a grid without rows is left as it is.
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
    // A row still shared gets fresh uninitialized blocks rather than a clone, because every cell
    // is written below.
    if (!ref.isUnique()) {
        detail::SharedRef<Row> fresh(new Row(m_tilesPerRow));
        for (std::size_t k = 0; k < m_tilesPerRow; ++k)
            fresh->tiles[k].values = detail::SharedBlock<float>::uninitialized(tileLength(k));
        ref = std::move(fresh);
    }
    Row& row = *ref.get();
    for (std::size_t k = 0; k < m_tilesPerRow; ++k) {
        // Writes every cell, so the tile is taken with overwriteAll and its old contents are never
        // copied.
        float* tile = mutableTile(row, k, generation, true);
        const std::size_t first = k * kTileColumns;
        const std::size_t length = tileLength(k);
        const std::size_t given = first < values.size() ? std::min(length, values.size() - first) : 0;
        if (given > 0)
            std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(first), given, tile);
        std::fill(tile + given, tile + length, 0.0f);
    }
}

// Out of range, or with no rows, the result is a default state.
PointState HeatmapGrid::stateAt(std::size_t cell) const
{
    const std::size_t rows = rowCount();
    if (cell >= cellCount() || rows == 0)
        return {};
    return PointState((*m_xs)[cell / rows], (*m_ys)[cell % rows], value(cell));
}

// Exactly one part is set: the whole block's values, or else the sparse cells. row is logical, and
// row and k must be in range, as nothing here checks them.
HeatmapGrid::TileView HeatmapGrid::tile(std::size_t row, std::size_t k) const
{
    const Row& r = this->row(physicalRow(row));
    if (const float* values = r.tiles[k].values.data())
        return { values, {} };
    return { nullptr, r.tiles[k].sparseCells() };
}

// Changes whenever the tile is written, so a reader can compare it with the generation it saw
// before to tell whether the tile changed.
std::uint64_t HeatmapGrid::tileGeneration(std::size_t row, std::size_t k) const
{
    return this->row(physicalRow(row)).tiles[k].generation;
}

} // namespace chartkit
