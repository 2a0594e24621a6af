/*
 * Keeps a colour as packed RGBA plus an opacity clamped to [0, 1], with non-finite becoming 1, and
 * multiplies the two into the alpha used for drawing.
 */
#include "platform/chartkit/Brush.h"

#include <algorithm>
#include <cmath>

namespace chartkit {

Brush::Brush(const QColor& color, double opacity)
    : m_rgba(color.rgba())
{
    setOpacity(opacity);
}

void Brush::setOpacity(double opacity)
{
    m_opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
}

QRgb Brush::effectiveRgba() const
{
    // Example: alpha 200 at opacity 0.5 gives 100, rounded to the nearest integer.
    const int alpha = static_cast<int>(std::lround(qAlpha(m_rgba) * m_opacity));
    return qRgba(qRed(m_rgba), qGreen(m_rgba), qBlue(m_rgba), alpha);
}

QColor Brush::effectiveColor() const
{
    return QColor::fromRgba(effectiveRgba());
}

} // namespace chartkit
