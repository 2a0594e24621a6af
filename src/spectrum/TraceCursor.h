#pragma once

#include "platform/chartkit/Chart.h"
#include "platform/chartkit/Crosshair.h"
#include "platform/chartkit/CrosshairDelegate.h"

#include <QColor>
#include <QString>
#include <functional>
#include <memory>

class TraceMarkerSlots;

// The trace chart's crosshair cursor: while it moves its coordinates go to whoever the mode set
// to show them ("433.93 MHz, -71 dBm" and four blanks), and where a move ends (a click, or the
// release after a drag) it toggles a marker. The chart holds one cursor: a new one takes the
// place of an earlier one's crosshair. Main thread.
class TraceCursor final : public chartkit::CrosshairDelegate, public std::enable_shared_from_this<TraceCursor> {
public:
    // Shows the coordinates text (empty: none).
    using CoordinatesShown = std::function<void(const QString&)>;

    // `markers` outlives the cursor. Call attach() once shared.
    TraceCursor(std::shared_ptr<chartkit::Chart> chart, TraceMarkerSlots& markers);
    // Puts the crosshair on the chart, hidden, with this cursor as its delegate.
    void attach();
    // The crosshair stops reporting here: no coordinates, no markers.
    void detach();

    const std::shared_ptr<chartkit::Crosshair>& crosshair() const { return m_crosshair; }
    // Where the coordinates go (none: nowhere).
    void setCoordinatesShown(CoordinatesShown shown);
    // Shown where the coordinates are, until the cursor moves (empty: nothing).
    void show(const QString& text) const;
    // The coordinates of a point, as the cursor writes its own.
    void showCoordinates(double xHairMHz, double yHairDbm) const;
    // A message shown in place of the coordinates (of markers) gives way to the last coordinates
    // shown, once it may no longer hold.
    void withdrawMessage() const;

    static QString coordinatesText(double xHairMHz, double yHairDbm);
    // The colour of the cursor while it moves, and of the coordinates shown for it.
    static QColor cursorColor();

    void crosshairDidBeginMoving(chartkit::Crosshair& crosshair) override;
    void crosshairDidMove(chartkit::Crosshair& crosshair) override;
    void crosshairDidEndMoving(chartkit::Crosshair& crosshair) override;

private:
    void writeCoordinates(const chartkit::Crosshair& crosshair) const;

    const std::shared_ptr<chartkit::Chart> m_chart;
    TraceMarkerSlots& m_markers;
    const std::shared_ptr<chartkit::Crosshair> m_crosshair;
    CoordinatesShown m_coordinatesShown;
    mutable QString m_lastCoordinates;
    mutable bool m_showsMessage = false;
};
