#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <memory>
#include <vector>

namespace chartkit {

class ChartView;

// Paces the frames of every chart view on one clock, at most 30 frames a second: the views with
// a new frame to show are repainted together, so that the GUI thread wakes once per frame for
// all of them and the window system takes one update for all of them. Shared by the views that
// live at a time; made and let go on the GUI thread.
class FrameClock : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kFrameIntervalMs = 34;

    // The clock of the views that live now, or a new one.
    static std::shared_ptr<FrameClock> shared();
    ~FrameClock() override;

    void add(ChartView* view);
    void remove(ChartView* view);
    // Any thread: a view has asked for a frame. Returns whether this call woke the GUI thread
    // (only when the clock was not already set for the next frame).
    bool request();

private:
    FrameClock();
    void arm();
    void tick();

    std::atomic<bool> m_armed { false };
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    std::vector<ChartView*> m_views;
};

} // namespace chartkit
