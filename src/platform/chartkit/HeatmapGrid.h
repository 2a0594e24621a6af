#pragma once

#include "platform/chartkit/PointState.h"
#include "platform/chartkit/SharedBlock.h"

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
// Stored as a ring of rows, each cut into tiles of columns that copies share until written
// (copy-on-write): copying a 12.9-million-cell grid costs nothing until one of the copies
// changes, and then only the tiles written are cloned. insertFirstRow turns the ring, so a new
// sweep writes one row and never moves the others. Every write gives the tiles it touches a new
// generation (unique across all grids), which lets a renderer redo only what changed.
// Not thread-safe by itself.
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
    // Every cell in cell order.
    std::vector<float> values() const;

    // The rows of one column.
    std::vector<float> column(std::size_t column) const;

    // Moves every row to the next higher index (the last row drops off) and makes `values` the
    // cells of row 0: cells beyond `values` are 0, values beyond the columns are ignored.
    void insertFirstRow(std::span<const float> values);

    PointState stateAt(std::size_t cell) const;

    // Storage, for renderers: the tiles of a row (kTileColumns columns each, the last shorter)
    // and the generation of each.
    std::size_t tilesPerRow() const { return m_tilesPerRow; }
    std::span<const float> tile(std::size_t row, std::size_t k) const;
    std::uint64_t tileGeneration(std::size_t row, std::size_t k) const;
    // Names the columns and rows (positions) of this grid and its copies; a new grid gets a new one.
    std::uint64_t layoutId() const { return m_layoutId; }
    // The same row's storage keeps its place while the ring turns: physicalRow(r) names it.
    std::size_t physicalRow(std::size_t row) const { return (m_head + row) % rowCount(); }

private:
    std::size_t slot(std::size_t physicalRow, std::size_t k) const { return physicalRow * m_tilesPerRow + k; }
    float* mutableTile(std::size_t slot, std::uint64_t generation, bool overwriteAll = false);
    std::size_t tileLength(std::size_t k) const;

    std::shared_ptr<const std::vector<double>> m_xs;
    std::shared_ptr<const std::vector<double>> m_ys;
    std::vector<detail::SharedBlock<float>> m_tiles; // by physical row, then column tile
    std::vector<std::uint64_t> m_generations; // per tile
    std::size_t m_tilesPerRow = 0;
    std::size_t m_head = 0; // physical row of row 0
    std::uint64_t m_layoutId = 0;
};

} // namespace chartkit
