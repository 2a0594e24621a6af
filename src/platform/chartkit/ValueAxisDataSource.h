#pragma once

#include <QString>
#include <optional>

namespace chartkit {

class ValueAxis;

// Answers the kit's questions about an axis. Every answer may be empty, which means automatic:
// the range follows the data, the step is a nice round one, and texts are the kit's own
// locale-free formatting. Minimum, maximum, step and name are asked at Chart::updateData and
// Chart::updateSeries (on the caller's thread, no kit lock held). textForValue is asked while
// painting, on the GUI thread, with no kit lock held; keep it quick and lock-free. Held weakly.
class ValueAxisDataSource {
public:
    virtual ~ValueAxisDataSource() = default;

    virtual std::optional<double> minimumForAxis(const ValueAxis& axis);
    virtual std::optional<double> maximumForAxis(const ValueAxis& axis);
    virtual std::optional<double> stepForAxis(const ValueAxis& axis);
    virtual std::optional<QString> nameForAxis(const ValueAxis& axis);
    virtual std::optional<QString> textForValue(double value, const ValueAxis& axis);
};

} // namespace chartkit
