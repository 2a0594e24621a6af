#pragma once

#include "platform/chartkit/Point.h"

#include <QImage>
#include <QWidget>
#include <atomic>
#include <memory>
#include <optional>

namespace chartkit {

class Chart;
class Crosshair;
class FrameClock;
namespace detail {
class ChartRenderer;
}

// A widget showing one chart (which it creates and keeps for its lifetime). Repaints requested
// from any thread are coalesced and run on the GUI thread, on a frame clock all views share (at
// most 30 frames a second). Mouse presses and drags move crosshairs; pointer moves give hover
// events.
class ChartView : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(QWidget* parent = nullptr);
    ~ChartView() override;

    const std::shared_ptr<Chart>& chart() const { return m_chart; }

    // The chart as it looks now, at the view's size; null when the view has no area.
    QImage captureScreenshot() const;

    // Geometry of the plot in widget coordinates, and conversions (for the current frame).
    QRectF plotRect() const;
    QPointF positionForValue(double x, double y) const;
    std::optional<QPointF> valueAtPosition(const QPointF& position) const;

    // Frames painted so far (diagnostics and tests).
    int paintedFrames() const { return m_paintedFrames; }
    // Times a repaint request of this view woke the GUI thread (diagnostics and tests).
    int wakeups() const { return m_wakeups; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    friend class FrameClock;

    void scheduleRepaint();
    // On the shared clock's frame: repaints when a new frame was asked for since the last one.
    void showFrameIfAsked();
    void moveCrosshairs(const QPointF& position, int phase);
    void updateHover(const std::optional<QPointF>& position);

    std::shared_ptr<Chart> m_chart;
    std::unique_ptr<detail::ChartRenderer> m_renderer;
    std::atomic<bool> m_repaintQueued { false };
    std::shared_ptr<FrameClock> m_clock;
    int m_paintedFrames = 0;
    std::atomic<int> m_wakeups { 0 };
    bool m_dragging = false;
    std::optional<Point> m_hovered;
    std::uint64_t m_hoveredReloads = 0;
    std::size_t m_describedAxes = 0; // what assistive technology was last told of the axes
};

} // namespace chartkit
