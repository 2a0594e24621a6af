#pragma once

#include <QColor>

namespace chartkit {

// Lines across the plot at the major ticks of one axis. Drawn when visible and not transparent.
struct GridLineStyle {
    QColor color { Qt::transparent };
    double thickness = 1.0;
    bool visible = true;

    bool operator==(const GridLineStyle&) const = default;
};

} // namespace chartkit
