#pragma once

#include "platform/chartkit/RepaintLink.h"

#include <QColor>
#include <memory>
#include <mutex>

namespace chartkit {

class Chart;
class CrosshairDelegate;

// Two hairs across the plot: a vertical one at an X value and a horizontal one at a Y value.
// When the chart's user-interaction mode allows it, a press in the plot moves the hairs to the
// pointer (values clamped to the visible ranges) if jumpsToClick is set, and dragging moves them;
// the delegate hears of it. The hairs are drawn while visible or while the user moves them, each
// in its colour (a clear colour draws nothing). Thread-safe; create with std::make_shared.
class Crosshair {
public:
    Crosshair() = default;

    QColor xHairColor() const;
    QColor yHairColor() const;
    void setXHairColor(const QColor& color);
    void setYHairColor(const QColor& color);
    void setColor(const QColor& color); // both hairs
    double xHairValue() const;
    double yHairValue() const;
    void setXHairValue(double value);
    void setYHairValue(double value);
    double thickness() const;
    void setThickness(double thickness);
    // Stored.
    bool snapsToMajorTicks() const;
    void setSnapsToMajorTicks(bool snap);
    bool isVisible() const;
    void setVisible(bool visible);
    bool jumpsToClick() const;
    void setJumpsToClick(bool jump);
    bool isMoving() const;

    void setDelegate(const std::shared_ptr<CrosshairDelegate>& delegate);
    std::shared_ptr<CrosshairDelegate> delegate() const;

private:
    friend class CartesianSystem;
    friend class ChartView;
    void attachTo(const std::weak_ptr<Chart>& chart);
    void setMoving(bool moving);
    void changed();

    mutable std::mutex m_mutex;
    QColor m_xColor { Qt::white };
    QColor m_yColor { Qt::white };
    double m_x = 0;
    double m_y = 0;
    double m_thickness = 1.0;
    bool m_snap = false;
    bool m_visible = true;
    bool m_jump = false;
    bool m_moving = false;
    std::weak_ptr<CrosshairDelegate> m_delegate;
    RepaintLink m_chart;
};

} // namespace chartkit
