#pragma once

#include "platform/chartkit/Brush.h"
#include "platform/chartkit/CartesianSystem.h"
#include "platform/chartkit/LegendEntry.h"
#include "platform/chartkit/Margin.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QPainter;

namespace chartkit {

class ChartDelegate;
class Series;
namespace detail {
struct ChartFrame;
}

// None: the user cannot move crosshairs. All: every interaction the kit offers (pressing and
// dragging moves the crosshairs). Hover events do not depend on it.
enum class UserInteractionMode { None = 0, All = 255 };
// Stored; the kit offers no mouse zoom.
enum class ZoomMode { Proportional = 0, Directional = 2 };

// One chart: its settings, its cartesian system with two value axes, and its ordered series.
// Create with Chart::create(); data sources, views and report windows share it.
//
// Threads and locks. Any thread may change a chart. Changes become visible at streamData, at the
// endTransaction that closes the outermost transaction, or at once when no transaction is open;
// each visible change schedules a repaint of the view (coalesced, at most 30 frames a second, on
// the GUI thread). The kit's locks are taken inside the caller's: a data source takes its own
// lock first, then calls the kit. The kit never calls a data source, delegate or widget while it
// holds a lock of its own. Painting takes the last visible frame (an immutable snapshot) and
// draws it without any lock.
class Chart : public std::enable_shared_from_this<Chart> {
public:
    static std::shared_ptr<Chart> create();
    ~Chart();
    Chart(const Chart&) = delete;
    Chart& operator=(const Chart&) = delete;

    // Settings.
    void setStreamingMode(bool on); // stored: changes are always streamed as described above
    bool streamingMode() const;
    void setShouldAntialias(bool on);
    bool shouldAntialias() const;
    void setShouldBouncePan(bool on); // stored
    bool shouldBouncePan() const;
    void setZoomMode(ZoomMode mode);
    ZoomMode zoomMode() const;
    void setMargin(const Margin& margin);
    Margin margin() const;
    void setBackground(const Brush& brush);
    Brush background() const;
    void setUserInteractionMode(UserInteractionMode mode);
    UserInteractionMode userInteractionMode() const;
    void setLegendVisible(bool visible); // stored: the kit draws no legend
    bool isLegendVisible() const;
    void setLegendMaxSize(double size); // stored
    double legendMaxSize() const;
    // The legend drawn in the plot's top right corner; none while empty.
    void setLegendEntries(std::vector<LegendEntry> entries);
    std::vector<LegendEntry> legendEntries() const;
    void setHoverEnabled(bool on);
    bool isHoverEnabled() const;
    void setPointSelectionEnabled(bool on); // stored
    bool isPointSelectionEnabled() const;

    void setDelegate(const std::shared_ptr<ChartDelegate>& delegate);
    std::shared_ptr<ChartDelegate> delegate() const;

    CartesianSystem& cartesianSystem() { return m_cartesian; }
    const CartesianSystem& cartesianSystem() const { return m_cartesian; }

    // Series, drawn in this order.
    void addSeries(const std::shared_ptr<Series>& series);
    void removeSeries(const std::shared_ptr<Series>& series);
    void removeAllSeries();
    std::vector<std::shared_ptr<Series>> series() const;

    // Transactions nest and may be opened on any thread.
    void beginTransaction();
    void endTransaction();
    bool isInTransaction() const;
    // Makes every change so far visible.
    void streamData();
    // Asks the data sources again for every series' points and every axis' range (on this
    // thread, without kit locks).
    void updateData();
    // Asks the axis data sources again (the points stay).
    void updateSeries();

    // Draws the visible frame into `target` (any thread). Capture returns a null image for an
    // empty size or one wider or taller than 32,767 pixels.
    void render(QPainter& painter, const QRectF& target) const;
    QImage capture(const QSize& size) const;

    // Whether a tooltip is shown: attached to a point in the visible ranges and visible.
    bool isTooltipShown() const;

    // The frame that painting uses now (for the view and the tests).
    std::shared_ptr<const detail::ChartFrame> frame() const;
    std::uint64_t frameGeneration() const;

    // Called when a change wants a repaint; set by the view (or a test). Any thread.
    void setRepaintHandler(std::function<void()> handler);
    // Asks for a repaint without publishing (crosshair, tooltip).
    void requestRepaint() const;

private:
    friend class CartesianSystem;
    friend class ValueAxis;
    friend class Series;
    Chart();

    // After a change: publish at once unless a transaction is open.
    void changed();
    void publish();
    template <typename F> void set(F&& change);

    mutable std::mutex m_mutex; // the model lock: settings, axes, series list
    CartesianSystem m_cartesian;
    bool m_streaming = false;
    bool m_antialias = false;
    bool m_bounce = true;
    ZoomMode m_zoomMode = ZoomMode::Proportional;
    Margin m_margin;
    Brush m_background { QColor(Qt::black) };
    UserInteractionMode m_interaction = UserInteractionMode::All;
    bool m_legendVisible = true;
    double m_legendMaxSize = 0;
    std::vector<LegendEntry> m_legendEntries;
    bool m_hover = false;
    bool m_selection = false;
    std::weak_ptr<ChartDelegate> m_delegate;
    std::vector<std::shared_ptr<Series>> m_series;

    std::atomic<int> m_transactionDepth { 0 };
    std::uint64_t m_generation = 0; // guarded by m_mutex

    mutable std::mutex m_frameMutex; // leaf: the visible frame
    std::shared_ptr<const detail::ChartFrame> m_frame;

    mutable std::mutex m_repaintMutex; // leaf: the repaint handler
    std::function<void()> m_repaint;
};

template <typename F> void Chart::set(F&& change)
{
    {
        std::lock_guard lock(m_mutex);
        change();
    }
    changed();
}

} // namespace chartkit
