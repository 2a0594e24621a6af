/*
 * Maps values to brushes through boundary values. The constructor records whether the boundaries
 * are sorted and whether they are evenly spaced. brushIndex then counts the boundaries below a
 * value by arithmetic, binary search or a linear count, and brushFor picks that brush.
 */
#include "platform/chartkit/BrushScale.h"

#include <algorithm>
#include <cmath>

namespace chartkit {

BrushScale::BrushScale(std::vector<Brush> brushes, std::vector<double> values)
    : m_brushes(std::move(brushes))
    , m_values(std::move(values))
    , m_sorted(std::is_sorted(m_values.begin(), m_values.end()))
{
    const std::size_t n = m_values.size();
    // Fewer than two boundaries, unsorted boundaries or non-finite ends leave the scale
    // non-uniform.
    if (n < 2 || !m_sorted || !std::isfinite(m_values.front()) || !std::isfinite(m_values.back()))
        return;
    m_step = (m_values.back() - m_values.front()) / static_cast<double>(n - 1);
    // Boundaries that are all equal give step 0, and the scale stays non-uniform.
    if (!(m_step > 0))
        return;
    m_uniform = true;
    // Each boundary must lie within a millionth of a step of b0 + i x step.
    for (std::size_t i = 0; i < n && m_uniform; ++i)
        m_uniform = std::abs(m_values[i] - (m_values.front() + static_cast<double>(i) * m_step)) <= m_step * 1e-6;
}

int BrushScale::brushIndex(double value) const
{
    if (m_brushes.empty())
        return -1;
    std::size_t below = 0;
    if (m_uniform) {
        // The estimate is at most one off through rounding; the neighbours settle it exactly.
        const std::size_t n = m_values.size();
        if (value > m_values.front()) {
            // Example: boundaries 0, 10, 20, 30 and value 15 give t = ceil(1.5) = 2; b1 = 10 is
            // below 15 and b2 = 20 is not, so below = 2.
            const double t = std::ceil((value - m_values.front()) / m_step);
            below = t >= static_cast<double>(n) ? n : static_cast<std::size_t>(t);
            while (below > 0 && m_values[below - 1] >= value)
                --below;
            while (below < n && m_values[below] < value)
                ++below;
        }
    } else if (m_sorted)
        below = static_cast<std::size_t>(
            std::lower_bound(m_values.begin(), m_values.end(), value) - m_values.begin());
    else
        below = static_cast<std::size_t>(
            std::count_if(m_values.begin(), m_values.end(), [value](double b) { return b < value; }));
    // lower_bound gives the count of boundaries < value; NaN compares false and counts 0 either way.
    if (value != value)
        below = 0;
    // A count past the last brush is clamped to it.
    return static_cast<int>(std::min(below, m_brushes.size() - 1));
}

Brush BrushScale::brushFor(double value) const
{
    const int i = brushIndex(value);
    return i < 0 ? Brush {} : m_brushes[static_cast<std::size_t>(i)];
}

} // namespace chartkit
