#pragma once

namespace chartkit {

// Room around a chart or inside a tooltip, in pixels. Negative values are allowed and pull the
// chart outward.
struct Margin {
    double left = 0;
    double right = 0;
    double bottom = 0;
    double top = 0;

    bool operator==(const Margin&) const = default;
};

} // namespace chartkit
