#pragma once

#include "platform/chartkit/AxisScale.h"
#include "platform/chartkit/BrushScale.h"
#include "platform/chartkit/HeatmapGrid.h"

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace chartkit::detail {

// The picture of one heat map at one size and range, kept between frames. Each pixel shows the
// highest value among the cells whose centres fall in it, or else the cell nearest to its
// centre; pixels beyond the grid stay transparent. The picture is kept as one colour line per
// cell row, which the pixel rows show (or, where several cell rows share one, the highest of
// them): a change recolours only the tiles of the rows it touched, and a new first row, which
// turns the grid's ring, recolours one line while the others keep theirs and only move down.
class HeatmapRaster {
public:
    // Brings the picture up to date with `grid`; false when there is nothing to draw. Sides
    // beyond 32767 pixels are cut to that.
    bool update(const HeatmapGrid& grid, const std::shared_ptr<const BrushScale>& scale, const AxisScale& x,
        const AxisScale& y, int width, int height);

    // Pixel row j (0 at the top) as last brought up to date: its premultiplied colour per pixel
    // column, or null where no cell row is under it (transparent), and the columns whose colour
    // is not opaque.
    struct Row {
        const QRgb* pixels = nullptr;
        std::span<const int> translucent;
    };
    Row row(int j) const;

    // The whole picture as an image (null for no area), for painters that take it whole.
    const QImage& image();

private:
    struct Line {
        std::vector<std::uint64_t> generations; // of the row's tiles when coloured; empty: never
        std::vector<int> index; // brush index per pixel column (-1: no cell)
        std::vector<QRgb> colors;
        std::vector<int> translucent;
    };

    // Redoes the pixel-to-cell ranges and drops every line when the grid's layout, the scale, the
    // size or the ranges differ from those last seen.
    void relayout(const HeatmapGrid& grid, const std::shared_ptr<const BrushScale>& scale, const AxisScale& x,
        const AxisScale& y, int width, int height);
    bool refreshLine(const HeatmapGrid& grid, std::size_t row);
    void colorPixels(
        const HeatmapGrid& grid, std::size_t row, Line& line, std::size_t from, std::size_t to) const;
    // The highest of the lines of cell rows lo .. hi - 1, into `line`.
    void merge(std::size_t lo, std::size_t hi, Line& line) const;

    // What the layout was computed for.
    std::uint64_t m_layoutId = 0;
    std::shared_ptr<const BrushScale> m_scale;
    int m_width = -1, m_height = -1;
    double m_x0 = 0, m_x1 = 0, m_y0 = 0, m_y1 = 0;
    bool m_drawable = false;

    std::vector<std::pair<std::size_t, std::size_t>> m_columnRanges; // cells under each pixel column
    std::vector<std::pair<std::size_t, std::size_t>> m_rowRanges; // cell rows under each pixel row
    std::vector<std::pair<std::size_t, std::size_t>> m_tilePixels; // pixel columns reading each tile
    std::size_t m_firstRow = 0, m_endRow = 0; // cell rows any pixel row reads
    std::vector<QRgb> m_lut;
    std::vector<Line> m_lines; // by physical row
    std::vector<std::size_t> m_rowLines; // line (physical row) of each cell row from m_firstRow
    std::vector<int> m_mergedOf; // per pixel row under several cell rows: its merged line, else -1
    std::vector<Line> m_merged;
    std::vector<bool> m_unstacked; // cell rows changed since the image was last brought up to date
    QImage m_image;
};

} // namespace chartkit::detail
