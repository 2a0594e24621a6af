#pragma once

#include "platform/chartkit/PixelTarget.h"

#include <QRect>
#include <QRgb>
#include <cstdint>
#include <span>
#include <vector>

namespace chartkit::detail {

// Layers of column spans (see PixelTarget::ColumnSpans) handed out a row at a time, so that a
// caller writing the image row by row can lay them over whatever it wrote there first. Which
// columns of a layer cross a row changes only where a span begins or ends: a bit per column, set
// and cleared at those rows, gives the runs of columns to fill in each row.
class SpanRows {
public:
    // Column k of every layer at device column x + k, rows moved down by dy; only pixels inside
    // `clip` (device pixels) are written, in an image of `stride` bytes a row.
    SpanRows(int x, int dy, const QRect& clip, qsizetype stride, std::span<const PixelTarget::ColumnSpans> layers);

    // Device rows top() .. bottom() - 1 hold every pixel of the layers.
    int top() const { return m_top; }
    int bottom() const { return m_bottom; }

    // Writes the layers' pixels of device row y into `imageRow` (the row's first pixel), a later
    // layer over an earlier one. Rows are asked in ascending order, none twice.
    void apply(int y, QRgb* imageRow);

    // Where the processor has wider registers the rows are written with them; tests turn that
    // off to check the other way on the same machine.
    static void allowWideRows(bool allowed);

private:
    struct Layer {
        std::vector<std::uint64_t> bits; // columns crossing the current row
        std::vector<int> firstEvent; // per row + 1: where its columns (begin or end) are listed
        std::vector<int> events; // column, or ~column where a span ends
        int active = 0;
        bool uniform = false;
        QRgb color = 0;
        const QRgb* colors = nullptr; // per column, from column `first`
    };

    int m_x = 0; // device column of column `m_first`
    int m_width = 0, m_words = 0;
    int m_rowsFrom = 0, m_rows = 0;
    int m_top = 0, m_bottom = 0;
    int m_nextRow = 0; // the first row whose events are not yet taken in
    qsizetype m_stride = 0;
    std::vector<Layer> m_layers;
};

} // namespace chartkit::detail
