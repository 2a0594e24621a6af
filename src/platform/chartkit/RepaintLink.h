#pragma once

#include <memory>
#include <mutex>

namespace chartkit {

class Chart;

// The chart an overlay (the crosshair, a tooltip) is drawn on, held weakly, so that a change of
// the overlay asks that chart to repaint. Thread-safe; its lock is held only to read the link.
class RepaintLink {
public:
    void attachTo(const std::weak_ptr<Chart>& chart);
    void requestRepaint() const;

private:
    mutable std::mutex m_mutex;
    std::weak_ptr<Chart> m_chart;
};

} // namespace chartkit
