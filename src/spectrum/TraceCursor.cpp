/*
 * Runs the trace chart's crosshair. attach() puts it on the chart's cartesian system, hidden and
 * transparent, as the only crosshair there, with this object as its delegate. The delegate
 * callbacks colour it while it moves, send the coordinates text to the CoordinatesShown callback,
 * and at the end of a move make it transparent again and toggle a marker at that point. show(),
 * showCoordinates() and withdrawMessage() share m_lastCoordinates and m_showsMessage, so a message
 * can later give way to the last coordinates shown.
 */
#include "spectrum/TraceCursor.h"

#include "modes/ChartConventions.h"
#include "platform/dispatch/ThreadChecks.h"
#include "spectrum/TraceMarkerSlots.h"

TraceCursor::TraceCursor(std::shared_ptr<chartkit::Chart> chart, TraceMarkerSlots& markers)
    : m_chart(std::move(chart))
    , m_markers(markers)
    , m_crosshair(std::make_shared<chartkit::Crosshair>())
{
}

void TraceCursor::attach()
{
    // Transparent until a move begins; crosshairDidBeginMoving() gives it cursorColor().
    m_crosshair->setColor(Qt::transparent);
    m_crosshair->setSnapsToMajorTicks(false);
    m_crosshair->setXHairValue(480.0);
    m_crosshair->setYHairValue(-121.0);
    m_crosshair->setVisible(false);
    // shared_from_this() needs the cursor to be owned by a shared_ptr already, which is why
    // attach() is separate from the constructor.
    m_crosshair->setDelegate(shared_from_this());
    m_crosshair->setJumpsToClick(true);
    // The chart outlives the data sources built for it (every range fallback builds new ones):
    // a cursor left by an earlier one would still be moved and drawn.
    auto& cs = m_chart->cartesianSystem();
    for (const auto& earlier : cs.crosshairs())
        cs.removeCrosshair(earlier);
    cs.addCrosshair(m_crosshair);
}

void TraceCursor::detach()
{
    // The crosshair stays on the chart; only its callbacks stop reaching this cursor.
    m_crosshair->setDelegate(nullptr);
}

void TraceCursor::setCoordinatesShown(CoordinatesShown shown)
{
    ASSERT_MAIN_THREAD();
    m_coordinatesShown = std::move(shown);
}

void TraceCursor::show(const QString& text) const
{
    ASSERT_MAIN_THREAD();
    // Any non-empty text counts as a message here; showCoordinates() clears the flag again for its
    // own text.
    m_showsMessage = !text.isEmpty();
    // Emptying the read-out also forgets the last coordinates, so a later withdrawMessage()
    // restores nothing.
    if (text.isEmpty())
        m_lastCoordinates.clear();
    if (m_coordinatesShown)
        m_coordinatesShown(text);
}

void TraceCursor::showCoordinates(double xHairMHz, double yHairDbm) const
{
    show(coordinatesText(xHairMHz, yHairDbm));
    // Recorded after show() so that withdrawMessage() can bring these coordinates back once a
    // message has replaced them.
    m_lastCoordinates = coordinatesText(xHairMHz, yHairDbm);
    m_showsMessage = false;
}

void TraceCursor::withdrawMessage() const
{
    // Only a message is withdrawn; coordinates already on show are left as they are.
    if (m_showsMessage)
        show(m_lastCoordinates);
}

QString TraceCursor::coordinatesText(double xHairMHz, double yHairDbm)
{
    // The frequency is printed with two decimals and the level as a whole number from
    // ChartConventions::truncated, followed by four blanks.
    return QString::asprintf(
        "%.2f MHz, %lld dBm    ", xHairMHz, static_cast<long long>(ChartConventions::truncated(yHairDbm)));
}

QColor TraceCursor::cursorColor()
{
    return QColor(139, 215, 240);
}

void TraceCursor::writeCoordinates(const chartkit::Crosshair& crosshair) const
{
    showCoordinates(crosshair.xHairValue(), crosshair.yHairValue());
}

void TraceCursor::crosshairDidBeginMoving(chartkit::Crosshair& crosshair)
{
    ASSERT_MAIN_THREAD();
    // The redraw below is needed for the colour change to appear while the crosshair is still.
    crosshair.setColor(cursorColor());
    m_chart->cartesianSystem().updateCrosshairs();
}

void TraceCursor::crosshairDidMove(chartkit::Crosshair& crosshair)
{
    ASSERT_MAIN_THREAD();
    writeCoordinates(crosshair);
}

void TraceCursor::crosshairDidEndMoving(chartkit::Crosshair& crosshair)
{
    ASSERT_MAIN_THREAD();
    // The final position is written first, so the read-out matches the point where the marker
    // toggles.
    writeCoordinates(crosshair);
    crosshair.setColor(Qt::transparent);
    m_chart->cartesianSystem().updateCrosshairs();
    // The read-out keeps the cursor's coordinates: a click toggles a marker and says no more.
    m_markers.toggle(crosshair.xHairValue(), crosshair.yHairValue());
}
