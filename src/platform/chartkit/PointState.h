#pragma once

#include "platform/chartkit/Brush.h"

#include <optional>

namespace chartkit {

// Where a point stands and how it looks: X and Y in axis units, a value (the colour-scale value
// of a heat-map cell), and an optional brush that overrides the series' brush for this point.
class PointState {
public:
    PointState() = default;
    PointState(double x, double y, double value = 0.0, std::optional<Brush> brush = std::nullopt)
        : m_x(x)
        , m_y(y)
        , m_value(value)
        , m_brush(brush)
    {
    }

    double x() const { return m_x; }
    double y() const { return m_y; }
    double value() const { return m_value; }
    const std::optional<Brush>& brush() const { return m_brush; }

    void setX(double x) { m_x = x; }
    void setY(double y) { m_y = y; }
    void setValue(double value) { m_value = value; }
    void setBrush(std::optional<Brush> brush) { m_brush = brush; }

    bool operator==(const PointState&) const = default;

private:
    double m_x = 0;
    double m_y = 0;
    double m_value = 0;
    std::optional<Brush> m_brush;
};

} // namespace chartkit
