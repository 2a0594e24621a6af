#pragma once

#include "platform/chartkit/ChunkedArray.h"
#include "platform/chartkit/PointState.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace chartkit {

// The cells of a heat map: columns at given X positions, rows at given Y positions, one value
// (4 bytes) per cell, stored column by column: cell (column c, row r) has index c * rowCount + r.
// Copies share their storage until written (copy-on-write), so copying a 12.9-million-cell grid
// costs nothing until one of the copies changes. Not thread-safe by itself.
class HeatmapGrid {
public:
    HeatmapGrid() = default;
    // Every cell 0.
    HeatmapGrid(std::vector<double> columnXs, std::vector<double> rowYs);

    // A grid from loose points: columns at the distinct X values, rows at the distinct Y values
    // (each ascending); a point's value goes to its cell (the last point wins).
    static HeatmapGrid fromStates(std::span<const PointState> states);

    std::size_t columnCount() const { return m_xs ? m_xs->size() : 0; }
    std::size_t rowCount() const { return m_ys ? m_ys->size() : 0; }
    std::size_t cellCount() const { return m_cells.size(); }
    const std::vector<double>& columnXs() const;
    const std::vector<double>& rowYs() const;
    std::size_t cellIndex(std::size_t column, std::size_t row) const { return column * rowCount() + row; }

    // Out-of-range indices read 0 and are not written.
    float value(std::size_t cell) const;
    void setValue(std::size_t cell, float value);
    void setValues(std::size_t firstCell, std::span<const float> values);
    void addToValues(std::span<const std::size_t> cells, float delta);
    std::vector<float> values() const;

    // The rows of one column, contiguous.
    std::span<const float> column(std::size_t column) const;

    PointState stateAt(std::size_t cell) const;

private:
    std::shared_ptr<const std::vector<double>> m_xs;
    std::shared_ptr<const std::vector<double>> m_ys;
    detail::ChunkedArray<float> m_cells;
    std::size_t m_columnsPerChunk = 1;
};

} // namespace chartkit
