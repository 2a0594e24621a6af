#include "platform/chartkit/BrushScale.h"

#include <algorithm>

namespace chartkit {

BrushScale::BrushScale(std::vector<Brush> brushes, std::vector<double> values)
    : m_brushes(std::move(brushes))
    , m_values(std::move(values))
    , m_sorted(std::is_sorted(m_values.begin(), m_values.end()))
{
}

int BrushScale::brushIndex(double value) const
{
    if (m_brushes.empty())
        return -1;
    std::size_t below = 0;
    if (m_sorted)
        below = static_cast<std::size_t>(
            std::lower_bound(m_values.begin(), m_values.end(), value) - m_values.begin());
    else
        below = static_cast<std::size_t>(
            std::count_if(m_values.begin(), m_values.end(), [value](double b) { return b < value; }));
    // lower_bound gives the count of boundaries < value; NaN compares false and counts 0 either way.
    if (value != value)
        below = 0;
    return static_cast<int>(std::min(below, m_brushes.size() - 1));
}

Brush BrushScale::brushFor(double value) const
{
    const int i = brushIndex(value);
    return i < 0 ? Brush {} : m_brushes[static_cast<std::size_t>(i)];
}

} // namespace chartkit
