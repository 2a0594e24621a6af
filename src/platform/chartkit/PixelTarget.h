#pragma once

#include <QImage>
#include <QRect>
#include <optional>
#include <span>

class QPainter;

namespace chartkit::detail {

// Where painting can write pixels itself: a raster engine on a 32-bit image, moved by whole
// pixels only, full opacity, source-over, a rectangular clip. Anything else goes through
// QPainter.
struct PixelTarget {
    QImage* image = nullptr;
    int dx = 0, dy = 0; // logical to device
    QRect clip; // device pixels that may be written

    static std::optional<PixelTarget> of(QPainter& painter);

    // Spans of columns x, x + 1, ...: column x + k covers rows tops[k] .. bottoms[k] - 1
    // (logical pixels) in the opaque colour colors[k], or colors[0] for every column when there
    // is one.
    struct ColumnSpans {
        std::span<const int> tops;
        std::span<const int> bottoms;
        std::span<const QRgb> colors;
    };
    // Fills the spans of every layer, in order (a later layer over an earlier one), within the
    // clip. Written row by row, a few columns of every layer at a time, so that the writes run
    // along the image rows.
    void fillColumns(int x, std::span<const ColumnSpans> layers) const;

    // A premultiplied colour laid over another, as the raster engine lays it (source over).
    static QRgb over(QRgb source, QRgb destination)
    {
        return qAlpha(source) == 255 ? source : overAll(source, destination);
    }
    // The same for one pixel or for a vector of them (GCC vector extensions), without a branch:
    // over an opaque source the destination's share comes out 0.
    template <typename Pixels> static Pixels overAll(Pixels source, Pixels destination)
    {
        const Pixels alpha = 255 - (source >> 24);
        Pixels t = (destination & 0xff00ff) * alpha;
        t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
        Pixels u = ((destination >> 8) & 0xff00ff) * alpha;
        u = (u + ((u >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
        return source + (t | u);
    }

    // Where the processor has wider registers the rows are written with them; tests turn that
    // off to check the other way on the same machine.
    static void allowWideRows(bool allowed);
};

} // namespace chartkit::detail
