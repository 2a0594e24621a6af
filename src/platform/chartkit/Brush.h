#pragma once

#include <QColor>

namespace chartkit {

// A solid colour with an opacity. The opacity multiplies the colour's own alpha when drawn.
class Brush {
public:
    Brush() = default; // fully transparent
    explicit Brush(const QColor& color, double opacity = 1.0);

    QColor color() const { return QColor::fromRgba(m_rgba); }
    void setColor(const QColor& color) { m_rgba = color.rgba(); }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

    // The colour as drawn: alpha = colour alpha x opacity.
    QColor effectiveColor() const;
    QRgb effectiveRgba() const;

    bool operator==(const Brush&) const = default;

private:
    QRgb m_rgba = 0;
    double m_opacity = 1.0;
};

} // namespace chartkit
