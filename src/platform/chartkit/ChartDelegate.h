#pragma once

#include "platform/chartkit/Point.h"

#include <optional>

namespace chartkit {

class Chart;

enum class HoverPhase { Begin, Continue, End };

// Told when the pointer enters, stays on or leaves a column or a bubble (with hover enabled on
// the chart). Moving from one point to another gives End for the old point before Begin for the
// new one. Called on the GUI thread with no kit lock held. Held weakly.
class ChartDelegate {
public:
    virtual ~ChartDelegate() = default;

    virtual void pointHovered(Chart& chart, const std::optional<Point>& point, HoverPhase phase);
};

} // namespace chartkit
