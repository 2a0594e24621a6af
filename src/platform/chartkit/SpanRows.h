#pragma once

#include "platform/chartkit/PixelTarget.h"

#include <QRect>
#include <QRgb>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace chartkit::detail {

// Layers of column spans (see PixelTarget::ColumnSpans) handed out a row at a time, so that a
// caller writing the image row by row can lay them over whatever it wrote there first, or write
// them and the ground under them in one pass. What a column shows changes only at the rows where
// one of its spans begins or ends: the colour of every column's topmost span is kept for the row
// at hand and changed at those rows only, so a row costs a pass over its pixels whatever the
// number of layers.
class SpanRows {
public:
    // The most layers one takes; more are written by several, one after another.
    static constexpr std::size_t kMaxLayers = 16;

    SpanRows() = default;
    // Column k of every layer (the first kMaxLayers) at device column x + k, rows moved down by
    // dy; only pixels inside `clip` (device pixels) are written.
    SpanRows(int x, int dy, const QRect& clip, std::span<const PixelTarget::ColumnSpans> layers)
    {
        prepare(x, dy, clip, layers);
    }
    // Takes layers as the constructor does, for a new pass over the rows. Where their spans and
    // place are those of the last pass (a frame drawn again), the rows their spans begin and end
    // in are not sorted again.
    void prepare(int x, int dy, const QRect& clip, std::span<const PixelTarget::ColumnSpans> layers);

    // Device rows top() .. bottom() - 1 hold every pixel of the layers.
    int top() const { return m_top; }
    int bottom() const { return m_bottom; }

    // Writes the layers' pixels of device row y into `imageRow` (the row's first pixel), a later
    // layer over an earlier one. Rows are asked in ascending order, none twice.
    void apply(int y, QRgb* imageRow);
    // What lies under the layers in a row: `row`, whose pixel `first` is at the first column
    // written. Where the row is all one colour but for a few pixels, that colour and those
    // pixels' places in `row` (ascending), so that the row is written without being read.
    struct Ground {
        const QRgb* row = nullptr;
        int first = 0;
        std::optional<QRgb> color;
        std::span<const int> others;
    };
    // Writes device columns left .. left + count - 1 of row y into `imageRow`: the layers' pixels
    // over the ground, every pixel written once. Rows are asked as for apply().
    void applyOver(int y, const Ground& ground, QRgb* imageRow, int left, int count);

    // Writes `count` pixels of one colour, as the rows' grounds are written.
    static void fill(QRgb* dst, QRgb color, int count);

    // Where the processor has wider registers the rows are written with them; tests turn that
    // off to check the other way on the same machine.
    static void allowWideRows(bool allowed);

private:
    struct Layer {
        std::vector<int> tops, bottoms; // the spans the events were sorted from
        std::vector<int> firstEvent; // per row: where the columns its spans begin or end in are listed
        std::vector<int> events; // those columns
    };

    // Sorts the layers' spans into events by row.
    void sort(int first, int end, int dy, std::span<const PixelTarget::ColumnSpans> layers);

    // Takes in the rows' beginnings and ends up to row y; false when no column has a span there.
    bool advanceTo(int y);

    bool m_sorted = false;
    int m_placeX = 0, m_placeDy = 0; // as given to prepare()
    QRect m_clip;
    int m_x = 0; // device column of column `m_first`
    int m_width = 0;
    int m_rowsFrom = 0, m_rows = 0;
    int m_top = 0, m_bottom = 0;
    int m_nextRow = 0; // the first row whose events are not yet taken in
    int m_crossing = 0; // columns with a span in the current row
    std::vector<Layer> m_layers;
    // Per layer: its colour, or its colours per column (from column `first`) where it has them.
    std::array<QRgb, kMaxLayers> m_layerColor {};
    std::array<const QRgb*, kMaxLayers> m_layerColors {};
    // Per column: a bit per layer with a span in the row (small, so that the columns a row
    // changes are found in the cache while the rows stream through it).
    using Layers = std::uint16_t;
    static_assert(sizeof(Layers) * 8 >= kMaxLayers);
    std::vector<Layers> m_crossed;
    std::vector<QRgb> m_colors; // per column: its topmost layer's colour; 0 (never opaque) for none
};

} // namespace chartkit::detail
