#pragma once

#include "platform/chartkit/Brush.h"

namespace chartkit {

enum class MarkerShape { Circle, FlatCircle, Square, Diamond, Triangle };

// How a bubble series draws its points: a shape of `size` pixels across in a brush.
struct Marker {
    MarkerShape shape = MarkerShape::Circle;
    double size = 8.0;
    Brush brush { QColor(Qt::white) };

    bool operator==(const Marker&) const = default;
};

} // namespace chartkit
