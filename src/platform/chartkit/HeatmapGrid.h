#pragma once

#include "platform/chartkit/PointState.h"
#include "platform/chartkit/SharedBlock.h"
#include "platform/chartkit/SharedRef.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace chartkit {

// The cells of a heat map: columns at given X positions, rows at given Y positions, one value
// (4 bytes) per cell. Cells are addressed column by column: cell (column c, row r) has index
// c * rowCount + r.
//
// Stored as a ring of rows, each cut into tiles of columns, shared by copies until written
// (copy-on-write) at three levels: the ring, each row's tile handles, and each tile. Copying a
// 12.9-million-cell grid takes one handle; a write then clones the ring's row handles, the
// handles of the rows it touches and the tiles it writes, nothing else. insertFirstRow turns the
// ring, so a new sweep writes one row and never moves the others. Every write gives the tiles
// it touches a new generation (unique across all grids), which lets a renderer redo only what
// changed. Not thread-safe by itself; copies may be used and released on other threads.
//
// A tile that only ever took hits (addToValues, addToColumns) keeps just the cells they reached, in column
// order, until it holds more than a share of its columns, different from tile to tile; then it
// holds every value. A density of many columns so takes its memory sweep by sweep rather than
// all on the first, and rows that are seldom hit stay small.
class HeatmapGrid {
public:
    static constexpr std::size_t kTileColumns = 1024;

    HeatmapGrid() = default;
    // Every cell 0.
    HeatmapGrid(std::vector<double> columnXs, std::vector<double> rowYs);

    // A grid from loose points: columns at the distinct X values, rows at the distinct Y values
    // (each ascending); a point's value goes to its cell (the last point wins).
    static HeatmapGrid fromStates(std::span<const PointState> states);

    std::size_t columnCount() const { return m_xs ? m_xs->size() : 0; }
    std::size_t rowCount() const { return m_ys ? m_ys->size() : 0; }
    std::size_t cellCount() const { return columnCount() * rowCount(); }
    const std::vector<double>& columnXs() const;
    const std::vector<double>& rowYs() const;
    std::size_t cellIndex(std::size_t column, std::size_t row) const { return column * rowCount() + row; }

    // Out-of-range indices read 0 and are not written.
    float value(std::size_t cell) const;
    void setValue(std::size_t cell, float value);
    // Values for cells firstCell, firstCell + 1, ... in cell order (clipped to the grid).
    void setValues(std::size_t firstCell, std::span<const float> values);
    void addToValues(std::span<const std::size_t> cells, float delta);
    // Adds `delta` to one cell of each column c < rowOfColumn.size(), the one in row
    // rowOfColumn[c] (none where the row or the column lies beyond the grid): a sweep of a
    // density, without a list of its cells.
    void addToColumns(std::span<const std::uint16_t> rowOfColumn, float delta);
    // Every cell in cell order.
    std::vector<float> values() const;

    // The rows of one column.
    std::vector<float> column(std::size_t column) const;

    // Moves every row to the next higher index (the last row drops off) and makes `values` the
    // cells of row 0: cells beyond `values` are 0, values beyond the columns are ignored.
    void insertFirstRow(std::span<const float> values);

    PointState stateAt(std::size_t cell) const;

    // Storage, for renderers: the tiles of a row (kTileColumns columns each, the last shorter)
    // and the generation of each. A tile holds its values whole, or the cells written, by column
    // within the tile, every other cell being 0.
    struct SparseCell {
        std::uint32_t column;
        float value;
    };
    struct TileView {
        const float* values = nullptr; // null: sparse
        std::span<const SparseCell> cells;
    };
    // The cells of a sparse tile from `column` (within the tile) on.
    static std::span<const SparseCell> cellsFrom(std::span<const SparseCell> cells, std::size_t column);
    std::size_t tilesPerRow() const { return m_tilesPerRow; }
    TileView tile(std::size_t row, std::size_t k) const;
    std::uint64_t tileGeneration(std::size_t row, std::size_t k) const;
    // Names the columns and rows (positions) of this grid and its copies; a new grid gets a new one.
    std::uint64_t layoutId() const { return m_layoutId; }
    // The same row's storage keeps its place while the ring turns: physicalRow(r) names it.
    std::size_t physicalRow(std::size_t row) const { return (m_head + row) % rowCount(); }

private:
    // One tile of a row: its values whole, or, without values, sparse: the first sparseCount cells
    // of `sparse` (none when that is empty). `generation` names its last write.
    struct Tile {
        detail::SharedBlock<float> values;
        detail::SharedBlock<SparseCell> sparse;
        std::uint32_t sparseCount = 0;
        std::uint64_t generation = 0;

        std::span<const SparseCell> sparseCells() const { return sparse.span().first(sparseCount); }
        void dropSparse()
        {
            sparse = {};
            sparseCount = 0;
        }
    };
    struct Row {
        std::atomic<std::size_t> refs { 1 };
        std::vector<Tile> tiles;

        explicit Row(std::size_t tileCount)
            : tiles(tileCount)
        {
        }
        Row(const Row& other)
            : tiles(other.tiles)
        {
        }
        static void destroy(Row* row) noexcept { delete row; }
    };
    // The rows by physical row.
    struct Ring {
        std::atomic<std::size_t> refs { 1 };
        std::vector<detail::SharedRef<Row>> rows;
        static void destroy(Ring* ring) noexcept { delete ring; }
    };

    const Row& row(std::size_t physicalRow) const { return *m_ring->rows[physicalRow].get(); }
    // The row for writing: the ring and the row are cloned first where a copy shares them.
    Row& mutableRow(std::size_t physicalRow);
    // The values of tile k for writing; a sparse tile is made whole first.
    float* mutableTile(Row& row, std::size_t k, std::uint64_t generation, bool overwriteAll = false);
    // Adds `delta` once per hit to tile k of `row`; hits are columns within the tile.
    void addToTile(Row& row, std::size_t physicalRow, std::size_t k, std::span<std::uint32_t> hits, float delta,
        std::uint64_t generation, std::vector<SparseCell>& scratch);
    void addToSparseTile(Row& row, std::size_t physicalRow, std::size_t k, std::span<std::uint32_t> hits,
        float delta, std::uint64_t generation, std::vector<SparseCell>& scratch);
    float sparseValue(const Row& row, std::size_t k, std::size_t column) const;
    // Tile k of `row` as whole values, from `cells` (every other cell 0); the caller drops the
    // sparse cells.
    void makeWhole(Row& row, std::size_t k, std::span<const SparseCell> cells);
    std::size_t tileLength(std::size_t k) const;

    std::shared_ptr<const std::vector<double>> m_xs;
    std::shared_ptr<const std::vector<double>> m_ys;
    detail::SharedRef<Ring> m_ring;
    std::size_t m_tilesPerRow = 0;
    std::size_t m_head = 0; // physical row of row 0
    std::uint64_t m_layoutId = 0;
};

} // namespace chartkit
