#pragma once

#include "platform/chartkit/GridLineStyle.h"
#include "platform/chartkit/ValueAxis.h"

#include <QColor>
#include <memory>
#include <vector>

namespace chartkit {

class Chart;
class Crosshair;
namespace detail {
struct ChartFrame;
}

// The plot of a chart: its border, its grid lines, its X and Y axes and its crosshairs.
class CartesianSystem {
public:
    explicit CartesianSystem(Chart& chart);
    CartesianSystem(const CartesianSystem&) = delete;
    CartesianSystem& operator=(const CartesianSystem&) = delete;

    ValueAxis& xAxis() { return m_xAxis; }
    ValueAxis& yAxis() { return m_yAxis; }
    const ValueAxis& xAxis() const { return m_xAxis; }
    const ValueAxis& yAxis() const { return m_yAxis; }

    void setBorderColor(const QColor& color);
    QColor borderColor() const;
    void setBorderVisible(bool visible);
    bool isBorderVisible() const;

    // Vertical lines at the X ticks.
    void setXAlongY(const GridLineStyle& style);
    GridLineStyle xAlongY() const;
    // Horizontal lines at the Y ticks.
    void setYAlongX(const GridLineStyle& style);
    GridLineStyle yAlongX() const;

    void addCrosshair(const std::shared_ptr<Crosshair>& crosshair);
    void removeCrosshair(const std::shared_ptr<Crosshair>& crosshair);
    std::vector<std::shared_ptr<Crosshair>> crosshairs() const;
    // Redraws the crosshairs (their changes are drawn at the next frame anyway).
    void updateCrosshairs();

private:
    friend class Chart;
    void fillFrame(detail::ChartFrame& frame) const; // chart lock held

    Chart& m_chart;
    ValueAxis m_xAxis;
    ValueAxis m_yAxis;
    // Guarded by the chart's lock.
    QColor m_borderColor { Qt::white };
    bool m_borderVisible = true;
    GridLineStyle m_xAlongY;
    GridLineStyle m_yAlongX;
    std::vector<std::shared_ptr<Crosshair>> m_crosshairs;
};

} // namespace chartkit
