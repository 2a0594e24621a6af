#pragma once

#include <QImage>
#include <QRect>
#include <optional>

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

    // Fills column x, rows top .. bottom - 1 (logical pixels) with an opaque colour, within the clip.
    void fillColumn(int x, int top, int bottom, QRgb rgb) const;
};

} // namespace chartkit::detail
