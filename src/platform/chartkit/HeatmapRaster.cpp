/*
 * Turns a HeatmapGrid into premultiplied pixel colours and keeps them between frames. update first
 * calls relayout, which recomputes only when the grid layout, scale, size or axis ranges change.
 * It maps each pixel column to a range of grid columns and each pixel row to a range of cell rows,
 * notes which pixel columns read each tile, and builds the colour table. refreshLine then
 * recolours, per physical row, only the tiles whose generation moved. merge rebuilds the combined
 * lines of pixel rows that lie over several cell rows. row() hands out these lines directly, and
 * image() copies only changed rows into a QImage.
 */
#include "platform/chartkit/HeatmapRaster.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace chartkit::detail {

namespace {

// The largest width or height update accepts; larger sizes are clamped to it.
constexpr int kMaxImageSide = 32767;

// The cells whose centres lie in [a, b), or the cell whose area holds the middle of it.
std::pair<std::size_t, std::size_t> coveredCells(const std::vector<double>& c, double a, double b)
{
    const std::size_t n = c.size();
    // Binary searches on ascending centres: lo is the first centre >= a and hi the first >= b, so
    // cells lo .. hi - 1 have their centres in [a, b).
    const auto lo = static_cast<std::size_t>(std::lower_bound(c.begin(), c.end(), a) - c.begin());
    const auto hi = static_cast<std::size_t>(
        std::lower_bound(c.begin() + static_cast<std::ptrdiff_t>(lo), c.end(), b) - c.begin());
    if (lo < hi)
        return { lo, hi };
    // No centre lies inside, so take the centre nearest the midpoint, ties going left. For
    // example, with centres {0, 10, 20}, a = 4 and b = 6: lo = hi = 1, mid = 5, and 5 - 0 <= 10 -
    // 5, so k = 0.
    const double mid = (a + b) / 2;
    std::size_t k;
    if (lo == 0)
        k = 0;
    else if (lo >= n)
        k = n - 1;
    else
        k = (mid - c[lo - 1] <= c[lo] - mid) ? lo - 1 : lo;
    // A cell reaches halfway to each neighbour; an edge cell mirrors its one inner half-gap, and a
    // lone cell spans 0.5 each way. For k = 0 above, both halves are 5, so mid 5 lies in [-5, 5]
    // and the result is {0, 1}.
    const double left = k > 0 ? (c[k] - c[k - 1]) / 2 : (n > 1 ? (c[1] - c[0]) / 2 : 0.5);
    const double right = k + 1 < n ? (c[k + 1] - c[k]) / 2 : (n > 1 ? (c[k] - c[k - 1]) / 2 : 0.5);
    if (mid >= c[k] - left && mid <= c[k] + right)
        return { k, k + 1 };
    // The midpoint lies beyond the outermost cell's area, so there is no cell. With the same
    // centres and [30, 32), k = 2 covers [15, 25], and 31 yields {0, 0}.
    return { 0, 0 };
}

template <typename Line> void findTranslucent(Line& line)
{
    // Rebuilt whole after each recolouring: the pixel columns whose colour is not fully opaque.
    line.translucent.clear();
    for (std::size_t i = 0; i < line.colors.size(); ++i)
        if (qAlpha(line.colors[i]) != 255)
            line.translucent.push_back(static_cast<int>(i));
}

bool isAscending(const std::vector<double>& v)
{
    // Non-decreasing check; the binary searches in coveredCells depend on it.
    return std::is_sorted(v.begin(), v.end());
}

} // namespace

void HeatmapRaster::relayout(const HeatmapGrid& grid, const std::shared_ptr<const BrushScale>& scale,
    const AxisScale& xs, const AxisScale& ys, int width, int height)
{
    // Nothing is redone when every input matches. The line count is compared against the grid's
    // row count as well.
    if (grid.layoutId() == m_layoutId && scale == m_scale && width == m_width && height == m_height
        && xs.from == m_x0 && xs.to == m_x1 && ys.from == m_y0 && ys.to == m_y1
        && m_lines.size() == grid.rowCount())
        return;
    m_layoutId = grid.layoutId();
    m_scale = scale;
    m_width = width;
    m_height = height;
    m_x0 = xs.from;
    m_x1 = xs.to;
    m_y0 = ys.from;
    m_y1 = ys.to;
    // Every line is dropped: an empty generations vector makes refreshLine colour that line from
    // scratch.
    m_lines.assign(grid.rowCount(), {});
    m_rowLines.clear();
    m_mergedOf.clear();
    m_merged.clear();
    m_unstacked.clear();
    m_drawable = false;
    m_image = QImage();
    if (width == 0 || height == 0)
        return;
    const auto& X = grid.columnXs();
    const auto& Y = grid.rowYs();
    if (X.empty() || Y.empty() || !scale || scale->isEmpty() || !isAscending(X) || !isAscending(Y))
        return;

    const auto w = static_cast<std::size_t>(width);
    // Pixel column i covers [from + i * dx, from + (i + 1) * dx) on the X axis.
    const double dx = xs.span() / width;
    m_columnRanges.resize(w);
    for (std::size_t i = 0; i < w; ++i)
        m_columnRanges[i] = coveredCells(X, xs.from + static_cast<double>(i) * dx, xs.from + static_cast<double>(i + 1) * dx);
    // Row 0 of the image is the top of the plot.
    const double dy = ys.span() / height;
    m_rowRanges.resize(static_cast<std::size_t>(height));
    // Starts as an empty span (first past end), so the min and max below narrow it to the cell
    // rows that some pixel row reads.
    m_firstRow = Y.size();
    m_endRow = 0;
    for (int j = 0; j < height; ++j) {
        const double top = ys.to - j * dy;
        const auto r = coveredCells(Y, top - dy, top);
        m_rowRanges[static_cast<std::size_t>(j)] = r;
        if (r.first < r.second) {
            m_firstRow = std::min(m_firstRow, r.first);
            m_endRow = std::max(m_endRow, r.second);
        }
    }
    // No pixel row reads any cell row, so the raster stays not drawable.
    if (m_firstRow >= m_endRow)
        return;
    // Pixel rows under several cell rows show the highest of them, kept as lines of their own.
    m_mergedOf.assign(static_cast<std::size_t>(height), -1);
    // Pixel rows reading more than one cell row get a slot in m_merged; the rest read a cell row's
    // line directly.
    for (std::size_t j = 0; j < m_rowRanges.size(); ++j)
        if (m_rowRanges[j].second - m_rowRanges[j].first > 1) {
            m_mergedOf[j] = static_cast<int>(m_merged.size());
            m_merged.emplace_back();
        }

    // The pixel columns that read each tile, so a changed tile recolours only those.
    const std::size_t tiles = grid.tilesPerRow();
    // {w, 0} is an empty span, and it stays so for any tile that no pixel column reads.
    m_tilePixels.assign(tiles, { w, 0 });
    for (std::size_t i = 0; i < w; ++i) {
        const auto [lo, hi] = m_columnRanges[i];
        if (lo >= hi)
            continue;
        // A pixel column may straddle tiles: cells 1000 .. 1030 lie in tiles 0 and 1, so both
        // tiles record this column.
        for (std::size_t k = lo / HeatmapGrid::kTileColumns; k <= (hi - 1) / HeatmapGrid::kTileColumns; ++k) {
            m_tilePixels[k].first = std::min(m_tilePixels[k].first, i);
            m_tilePixels[k].second = std::max(m_tilePixels[k].second, i + 1);
        }
    }
    m_lut.clear();
    // Maps each brush index to a premultiplied colour, matching the premultiplied image format.
    for (const Brush& b : scale->brushes())
        m_lut.push_back(qPremultiply(b.effectiveRgba()));
    m_drawable = true;
}

void HeatmapRaster::colorPixels(
    const HeatmapGrid& grid, std::size_t row, Line& line, std::size_t from, std::size_t to) const
{
    constexpr std::size_t T = HeatmapGrid::kTileColumns;
    // Neighbouring pixels often show one cell, or cells of one value: their brush is looked up once.
    std::optional<float> lastValue;
    int lastIndex = -1;
    for (std::size_t i = from; i < to; ++i) {
        auto [lo, hi] = m_columnRanges[i];
        // A pixel column over no cell gets no brush and stays transparent.
        if (lo >= hi) {
            line.index[i] = -1;
            line.colors[i] = 0;
            continue;
        }
        // A NaN cell leaves the highest as it is.
        float acc = -std::numeric_limits<float>::infinity();
        while (lo < hi) {
            const std::size_t k = lo / T;
            const std::size_t end = std::min(hi, (k + 1) * T);
            const HeatmapGrid::TileView tile = grid.tile(row, k);
            if (tile.values) {
                // Shifted back by the tile's first column, so it can be indexed by grid column c
                // directly.
                const float* values = tile.values - k * T;
                for (std::size_t c = lo; c < end; ++c)
                    acc = values[c] > acc ? values[c] : acc;
            } else {
                // The cells held, and 0 if any cell between them is not.
                const std::size_t first = lo - k * T, last = end - k * T;
                // Counts the held cells in [first, last); fewer than the span means some cell
                // there is an implicit 0. For example, a span of 0 .. 4 holding columns 1 and 3
                // gives held = 2 < 4, so 0 joins the maximum.
                std::size_t held = 0;
                for (const HeatmapGrid::SparseCell& cell : HeatmapGrid::cellsFrom(tile.cells, first)) {
                    if (cell.column >= last)
                        break;
                    acc = cell.value > acc ? cell.value : acc;
                    ++held;
                }
                if (held < last - first)
                    acc = 0.0f > acc ? 0.0f : acc;
            }
            lo = end;
        }
        if (!lastValue || !(*lastValue == acc)) {
            lastValue = acc;
            lastIndex = m_scale->brushIndex(acc);
        }
        const int index = lastIndex;
        line.index[i] = index;
        line.colors[i] = m_lut[static_cast<std::size_t>(index)];
    }
}

bool HeatmapRaster::refreshLine(const HeatmapGrid& grid, std::size_t row)
{
    // Lines are indexed by physical row, so a line follows its storage when the ring turns, and
    // its recorded generations stay valid.
    Line& line = m_lines[grid.physicalRow(row)];
    const std::size_t tiles = grid.tilesPerRow();
    const auto w = static_cast<std::size_t>(m_width);
    // Never coloured: record every tile generation and colour the whole width.
    if (line.generations.empty()) {
        line.index.assign(w, -1);
        line.colors.assign(w, 0);
        line.generations.resize(tiles);
        for (std::size_t k = 0; k < tiles; ++k)
            line.generations[k] = grid.tileGeneration(row, k);
        colorPixels(grid, row, line, 0, w);
        findTranslucent(line);
        return true;
    }
    bool changed = false;
    std::size_t k = 0;
    while (k < tiles) {
        if (line.generations[k] == grid.tileGeneration(row, k)) {
            ++k;
            continue;
        }
        // A run of changed tiles is recoloured in one pass.
        std::size_t from = w, to = 0;
        // Consecutive mismatched tiles widen one pixel span. A tile that no pixel reads keeps from
        // >= to and colours nothing.
        for (; k < tiles && line.generations[k] != grid.tileGeneration(row, k); ++k) {
            line.generations[k] = grid.tileGeneration(row, k);
            from = std::min(from, m_tilePixels[k].first);
            to = std::max(to, m_tilePixels[k].second);
        }
        if (from < to) {
            colorPixels(grid, row, line, from, to);
            changed = true;
        }
    }
    if (changed)
        findTranslucent(line);
    return changed;
}

void HeatmapRaster::merge(std::size_t lo, std::size_t hi, Line& line) const
{
    const auto w = static_cast<std::size_t>(m_width);
    // Brush index -1 means no cell and loses to any real index, so each pixel takes the highest
    // brush index among the merged rows.
    line.index.assign(w, -1);
    for (std::size_t r = lo; r < hi; ++r) {
        const int* index = m_lines[m_rowLines[r - m_firstRow]].index.data();
        for (std::size_t i = 0; i < w; ++i)
            line.index[i] = std::max(line.index[i], index[i]);
    }
    line.colors.resize(w);
    for (std::size_t i = 0; i < w; ++i)
        line.colors[i] = line.index[i] < 0 ? 0u : m_lut[static_cast<std::size_t>(line.index[i])];
    findTranslucent(line);
}

bool HeatmapRaster::update(const HeatmapGrid& grid, const std::shared_ptr<const BrushScale>& scale,
    const AxisScale& xs, const AxisScale& ys, int width, int height)
{
    // Negative sizes become 0, which relayout treats as nothing to draw.
    width = std::clamp(width, 0, kMaxImageSide);
    height = std::clamp(height, 0, kMaxImageSide);
    relayout(grid, scale, xs, ys, width, height);
    if (!m_drawable)
        return false;
    // A cell row is shown anew when its line changed or another row's storage took its place
    // (its line is then another one, already coloured).
    const std::size_t rows = m_endRow - m_firstRow;
    std::vector<bool> changed(rows, false);
    // SIZE_MAX marks a cell row that was never mapped, so its first pass counts as moved.
    m_rowLines.resize(rows, SIZE_MAX);
    bool any = false;
    for (std::size_t r = m_firstRow; r < m_endRow; ++r) {
        const std::size_t p = grid.physicalRow(r);
        // A different physical row means the ring turned: the line shown is another, already
        // coloured one, but the pixels showing it must still be redone.
        const bool moved = m_rowLines[r - m_firstRow] != p;
        m_rowLines[r - m_firstRow] = p;
        changed[r - m_firstRow] = refreshLine(grid, r) || moved;
        any = any || changed[r - m_firstRow];
    }
    // Nothing changed, yet the raster is still drawable, so the result is true.
    if (!any)
        return true;
    for (std::size_t j = 0; j < m_mergedOf.size(); ++j) {
        if (m_mergedOf[j] < 0)
            continue;
        const auto [lo, hi] = m_rowRanges[j];
        // A merged line is rebuilt only when one of its cell rows changed.
        if (std::any_of(changed.begin() + static_cast<std::ptrdiff_t>(lo - m_firstRow),
                changed.begin() + static_cast<std::ptrdiff_t>(hi - m_firstRow), [](bool c) { return c; }))
            merge(lo, hi, m_merged[static_cast<std::size_t>(m_mergedOf[j])]);
    }
    // Changes accumulate here until image() copies them; before the first image, image() marks
    // every row itself.
    if (!m_image.isNull())
        for (std::size_t r = 0; r < rows; ++r)
            m_unstacked[r] = m_unstacked[r] || changed[r];
    return true;
}

HeatmapRaster::Row HeatmapRaster::row(int j) const
{
    if (!m_drawable || j < 0 || j >= m_height)
        return {};
    const auto [lo, hi] = m_rowRanges[static_cast<std::size_t>(j)];
    if (lo >= hi)
        return {};
    // A single cell row shows its own line through m_rowLines; several cell rows show the merged
    // line that update built.
    const Line& line = hi - lo == 1 ? m_lines[m_rowLines[lo - m_firstRow]]
                                    : m_merged[static_cast<std::size_t>(m_mergedOf[static_cast<std::size_t>(j)])];
    return { line.colors.data(), line.translucent };
}

const QImage& HeatmapRaster::image()
{
    if (!m_drawable) {
        m_image = QImage();
        return m_image;
    }
    // First image since relayout: every cell row is marked for copying.
    if (m_image.isNull()) {
        m_image = QImage(m_width, m_height, QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
        m_unstacked.assign(m_endRow - m_firstRow, true);
    }
    const auto w = static_cast<std::size_t>(m_width);
    for (int j = 0; j < m_height; ++j) {
        const auto [lo, hi] = m_rowRanges[static_cast<std::size_t>(j)];
        // Only pixel rows over a changed cell row are copied again.
        if (lo >= hi
            || std::none_of(m_unstacked.begin() + static_cast<std::ptrdiff_t>(lo - m_firstRow),
                m_unstacked.begin() + static_cast<std::ptrdiff_t>(hi - m_firstRow), [](bool u) { return u; }))
            continue;
        std::memcpy(m_image.scanLine(j), row(j).pixels, w * sizeof(QRgb));
    }
    // Everything has been copied; the flags stay clear until update marks more.
    m_unstacked.assign(m_unstacked.size(), false);
    return m_image;
}

} // namespace chartkit::detail
