#pragma once

#include "platform/chartkit/BrushScale.h"
#include "platform/chartkit/HeatmapGrid.h"
#include "platform/chartkit/Series.h"

#include <memory>
#include <span>

namespace chartkit {

// A grid of cells coloured through a brush scale. Each cell is drawn as the area nearest to its
// X and Y position; where several cells share a pixel, the highest value is shown. The grid is
// rasterised per pixel into a plot-sized image, one colour line per row, so a change redoes only
// the rows (and columns) it touched.
//
// A point handle (Series::point) addresses cell i of the grid (see HeatmapGrid); only its value
// can be changed, and it has no label or tooltip.
class HeatmapSeries : public Series {
public:
    HeatmapSeries();

    BrushScale scale() const;
    void setScale(const BrushScale& scale);

    std::size_t pointCount() const override;
    std::size_t columnCount() const;
    std::size_t rowCount() const;

    // A copy of the cells (cheap: shared until written).
    HeatmapGrid grid() const;

    double cellValue(std::size_t cell) const;
    void setCellValue(std::size_t cell, double value);
    void setCellValues(std::size_t firstCell, std::span<const float> values);
    void addToCellValues(std::span<const std::size_t> cells, double delta);
    // Every cell, column and row from `grid` (cheap: the cells stay shared until written).
    void setGrid(HeatmapGrid grid);

private:
    void reload() override;
    void fillFrame(detail::SeriesFrame& frame) const override;
    PointState stateAt(std::size_t index) const override;
    bool editState(std::size_t index, const std::function<void(PointState&)>& edit) override;

    std::shared_ptr<const BrushScale> m_scale;
    HeatmapGrid m_grid;
};

} // namespace chartkit
