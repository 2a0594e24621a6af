#pragma once

#include "platform/chartkit/ValueAxis.h"

#include <optional>
#include <utility>
#include <vector>

namespace chartkit::detail {

struct AxisFrame;
struct ChartFrame;

// The resolved scale of one axis for drawing: the range in force, the visible range and the
// major ticks.
struct AxisScale {
    double min = 0; // range in force (data source or automatic)
    double max = 1;
    double from = 0; // visible range, from < to
    double to = 1;
    double step = 0.1; // major tick step
    double anchor = 0; // ticks stand at anchor + k x step

    static constexpr int maxTicks = 200;

    std::vector<double> ticks() const;
    double span() const { return to - from; }
    bool contains(double v) const { return v >= from && v <= to; }
};

// A round step (1, 2 or 5 x 10^n) giving about `target` intervals over `span`.
double niceStep(double span, int target = 8);

// Lowest and highest finite coordinate of the frame's data along one axis.
std::optional<std::pair<double, double>> dataRange(const ChartFrame& frame, AxisKind kind);

AxisScale resolveAxis(const AxisFrame& axis, const std::optional<std::pair<double, double>>& data);

// The kit's own locale-free tick text, with as many decimals as the step needs.
QString formatTickValue(double value, double step);

} // namespace chartkit::detail
