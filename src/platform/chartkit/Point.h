#pragma once

#include "platform/chartkit/PointData.h"
#include "platform/chartkit/PointState.h"

#include <QString>
#include <cstddef>
#include <memory>
#include <optional>

namespace chartkit {

class Series;
class Tooltip;

// A handle to one point of a series: reads and changes it in place. Every call checks that the
// index still exists (a reload may change the count); calls on a missing point read defaults and
// change nothing. Cheap to copy.
class Point {
public:
    Point() = default;
    Point(std::shared_ptr<Series> series, std::size_t index);

    bool isValid() const;
    const std::shared_ptr<Series>& series() const { return m_series; }
    std::size_t index() const { return m_index; }

    PointState state() const;
    PointData data() const;
    void setState(const PointState& state);
    void setX(double x);
    void setY(double y);
    void setValue(double value);
    void setBrush(std::optional<Brush> brush);

    QString label() const;
    void setLabel(const QString& label); // empty removes the label
    std::shared_ptr<Tooltip> tooltip() const;
    void setTooltip(const std::shared_ptr<Tooltip>& tooltip); // null removes it

    bool operator==(const Point& other) const
    {
        return m_series == other.m_series && m_index == other.m_index;
    }

private:
    std::shared_ptr<Series> m_series;
    std::size_t m_index = 0;
};

} // namespace chartkit
