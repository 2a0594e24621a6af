/*
 * Composes the plot area of an image row by row. For each row of the plot clipped to the target,
 * the first layer is written together with the backdrop's pixels, and the remaining layers (span
 * rows or heat-map rows) are laid over it in order. When asked, the backdrop's border and axis
 * lines go on last. Span layers are prepared once per call into the caller's `kept` vector, which
 * is indexed like `layers`, before the row loop starts. Heat-map rows are copied whole where none
 * of their pixels in range is translucent, and blended only at the listed translucent columns.
 */
#include "platform/chartkit/PlotComposer.h"

#include "platform/chartkit/ChartBackdrop.h"
#include "platform/chartkit/HeatmapRaster.h"
#include "platform/chartkit/SpanRows.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace chartkit::detail {

namespace {

// Lays pixels from..from + count - 1 of a heat map's row over `dst` (which shows pixel `from`).
void layRow(QRgb* dst, const HeatmapRaster::Row& row, int from, int count)
{
    // A row without pixels leaves `dst` as it is.
    if (!row.pixels)
        return;
    // `translucent` is searched as a sorted list of columns; begin..end are the ones inside [from,
    // from + count). Example: {3, 7, 12} with from 5 and count 5 gives begin at 7 and end at 12,
    // so only column 7 is blended.
    const auto begin = std::lower_bound(row.translucent.begin(), row.translucent.end(), from);
    const auto end = std::lower_bound(begin, row.translucent.end(), from + count);
    if (begin == end) {
        // With no translucent column in range, a single copy covers the whole span.
        std::memcpy(dst, row.pixels + from, static_cast<std::size_t>(count) * sizeof(QRgb));
        return;
    }
    // Opaque runs are copied; the pixels between them are laid over what is there.
    int at = from;
    for (auto it = begin; it != end; ++it) {
        // Copies the opaque run from `at` up to the translucent column; the length is zero when
        // two translucent columns are adjacent.
        std::memcpy(dst + (at - from), row.pixels + at, static_cast<std::size_t>(*it - at) * sizeof(QRgb));
        QRgb& d = dst[*it - from];
        d = PixelTarget::over(row.pixels[*it], d);
        at = *it + 1;
    }
    // Copies the tail after the last translucent column, up to from + count - 1.
    std::memcpy(dst + (at - from), row.pixels + at, static_cast<std::size_t>(from + count - at) * sizeof(QRgb));
}

} // namespace

void PlotComposer::compose(const PixelTarget& target, const ChartBackdrop& backdrop, std::span<const Layer> layers,
    bool lastInPlot, std::vector<SpanRows>& kept)
{
    // Moves the backdrop's plot rectangle by the target's offset into image coordinates before
    // clipping.
    const QRect plot = backdrop.plot().translated(target.dx, target.dy);
    const QRect area = plot & target.clip;
    if (area.isEmpty())
        return;
    const qsizetype stride = target.image->bytesPerLine();
    uchar* const bits = target.image->bits();
    // Only ever grows, so entries beyond `layers.size()` stay as they were.
    if (kept.size() < layers.size())
        kept.resize(layers.size());
    // Stays null for heat-map layers; only span layers get a SpanRows.
    std::vector<SpanRows*> spans(layers.size());
    for (std::size_t l = 0; l < layers.size(); ++l)
        if (!layers[l].raster) {
            spans[l] = &kept[l];
            spans[l]->prepare(layers[l].x + target.dx, target.dy, area, layers[l].spans);
        }
    // `from` is the clipped area's first column counted from the plot's left edge. Example: plot
    // left 40 and area left 50 give from 10, which is the index into backdrop and raster rows.
    const int from = area.left() - plot.left();
    const int count = area.width();
    const auto bytes = static_cast<std::size_t>(count) * sizeof(QRgb);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* const imageRow = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * stride);
        QRgb* const dst = imageRow + area.left();
        // `j` is the plot row, the row index the backdrop and the rasters use.
        const int j = y - plot.top();
        // Layer 0 is normally written with the ground below, so the layer loop starts at 1. It is
        // reset to 0 when layer 0 must instead be laid over a plain backdrop copy.
        std::size_t l = 1;
        // The first layer is written with the ground under it: spans with the backdrop's pixels
        // between them, or a heat map row with no gap in their place.
        if (layers.empty()) {
            std::memcpy(dst, backdrop.plotRow(j) + from, bytes);
        } else if (!layers[0].raster) {
            const SpanRows::Ground ground { backdrop.plotRow(j), from, backdrop.plotRowColor(j), backdrop.plainRowOthers() };
            // Unlike `dst`, span rows take the whole image row and an absolute column.
            spans[0]->applyOver(y, ground, imageRow, area.left(), count);
        } else {
            const auto row = layers[0].raster->row(j);
            // Uses the same test as layRow: equal bounds mean no translucent column in range, so
            // the heat map fully hides the backdrop.
            if (row.pixels
                && std::lower_bound(row.translucent.begin(), row.translucent.end(), from)
                    == std::lower_bound(row.translucent.begin(), row.translucent.end(), from + count)) {
                std::memcpy(dst, row.pixels + from, bytes);
            } else {
                std::memcpy(dst, backdrop.plotRow(j) + from, bytes);
                // A translucent or pixel-less heat-map row needs the backdrop under it, so layer 0
                // goes through layRow in the loop.
                l = 0;
            }
        }
        for (; l < layers.size(); ++l) {
            if (layers[l].raster)
                layRow(dst, layers[l].raster->row(j), from, count);
            else
                spans[l]->apply(y, imageRow);
        }
        // `dst - from` points at the plot's column 0 in this row, so drawOverPlotRow can index by
        // plot column.
        if (lastInPlot)
            backdrop.drawOverPlotRow(j, dst - from, from, count);
    }
}

} // namespace chartkit::detail
