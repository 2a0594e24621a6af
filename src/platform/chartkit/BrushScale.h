#pragma once

#include "platform/chartkit/Brush.h"

#include <cstddef>
#include <vector>

namespace chartkit {

// Maps a value to one of a list of brushes through boundary values: the value takes the brush
// whose index is the number of boundaries strictly below it, clamped to the brushes there are.
// With n brushes and n - 1 ascending boundaries b0 < b1 < ...: v <= b0 gives brush 0,
// b0 < v <= b1 gives brush 1, and so on; a value above every boundary takes the last brush.
class BrushScale {
public:
    BrushScale() = default;
    BrushScale(std::vector<Brush> brushes, std::vector<double> values);

    const std::vector<Brush>& brushes() const { return m_brushes; }
    const std::vector<double>& values() const { return m_values; }
    bool isEmpty() const { return m_brushes.empty(); }

    // -1 when there are no brushes. A NaN value has no boundary below it and takes brush 0.
    int brushIndex(double value) const;
    // Transparent when there are no brushes.
    Brush brushFor(double value) const;

private:
    std::vector<Brush> m_brushes;
    std::vector<double> m_values;
    bool m_sorted = true;
    // Evenly spaced boundaries (b0 + i * step) let the index be computed, not searched.
    bool m_uniform = false;
    double m_step = 0;
};

} // namespace chartkit
