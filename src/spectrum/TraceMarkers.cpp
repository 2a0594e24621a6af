/*
 * Does TraceDataSource's marker work on its own marker series, with m_markerOrder listing slot
 * indexes in placing order; both are kept under m_mutex. Placing and removing change slots in that
 * series. markersNewestFirst reads them back through m_markerOrder, and showMarkerDifference turns
 * the two newest into text for the coordinate read-out. peakTrace gives the peak search the last
 * complete scan if there is one, otherwise the scan in progress. The removal rectangle follows the
 * source's frequency range and its highest visible y value.
 */
#include "spectrum/TraceDataSource.h"

#include "modes/ChartConventions.h"
#include "platform/dispatch/ThreadChecks.h"
#include "spectrum/TracePeaks.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

// The marker slots of the trace chart: placing, removing and the read-out of the two newest.

bool TraceDataSource::placeMarker(double x, double y)
{
    ASSERT_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    const auto states = m_markerSeries->states();
    for (std::size_t i = 0; i < states.size(); ++i) {
        // The first free slot by index is reused, and its index is appended as the newest.
        if (!isPlacedMarker(states[i])) {
            updateMarker(m_markerSeries->point(i), x, y);
            m_markerOrder.push_back(i);
            return true;
        }
    }
    return false;
}

void TraceDataSource::removeAllMarkers()
{
    ASSERT_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    const auto states = m_markerSeries->states();
    m_chart->beginTransaction();
    for (std::size_t i = 0; i < states.size(); ++i) {
        // Placed slots drop to kFreeMarkerY with no label or tooltip, inside one chart
        // transaction; the read-out is cleared afterwards.
        if (isPlacedMarker(states[i])) {
            auto point = m_markerSeries->point(i);
            point.setY(kFreeMarkerY);
            point.setLabel(QString());
            point.setTooltip(nullptr);
        }
    }
    m_chart->endTransaction();
    m_markerOrder.clear();
    showMarkerMessage(QString());
}

std::vector<chartkit::PointState> TraceDataSource::markersNewestFirst() const
{
    std::lock_guard lock(m_mutex);
    const auto states = m_markerSeries->states();
    std::vector<chartkit::PointState> markers;
    for (auto it = m_markerOrder.rbegin(); it != m_markerOrder.rend(); ++it)
        if (*it < states.size() && isPlacedMarker(states[*it]))
            markers.push_back(states[*it]);
    return markers;
}

TraceDataSource::Trace TraceDataSource::peakTrace() const
{
    std::lock_guard lock(m_mutex);
    Trace trace;
    // While no scan is complete, the partial current scan is used instead.
    for (const auto& state : (m_hasCompleteScan ? m_previousSeries : m_currentSeries)->states()) {
        trace.frequencies.push_back(state.x());
        trace.levels.push_back(state.y());
    }
    return trace;
}

void TraceDataSource::showMarkerMessage(const QString& text)
{
    ASSERT_MAIN_THREAD();
    showCoordinates(text);
}

void TraceDataSource::showMarkerDifference()
{
    ASSERT_MAIN_THREAD();
    const auto markers = markersNewestFirst();
    // With fewer than two markers, the read-out is left as it was.
    if (markers.size() >= 2)
        showCoordinates(markerDifferenceText(markers[0], markers[1]));
}

QString TraceDataSource::markerDifferenceText(const chartkit::PointState& newest, const chartkit::PointState& before)
{
    return QStringLiteral(u"\u0394 ")
        + QString::asprintf("%.2f MHz, %lld dB", newest.x() - before.x(),
            static_cast<long long>(ChartConventions::truncated(newest.y()) - ChartConventions::truncated(before.y())));
}

bool TraceDataSource::removeNearbyMarker(double clickedX, double clickedY)
{
    ASSERT_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    // One seventieth of the visible range on each axis, in doubles.
    const double w = (stopFreqMHz() - startFreqMHz()) / 70.0;
    // The height runs from the -120 dBm bottom up to the highest visible value; for example, a top
    // of 20 gives 140 / 70 = 2 dB.
    const double h = (static_cast<double>(m_maxVisibleYAxisValue.load()) + 120.0) / 70.0;
    const double left = clickedX - w / 2.0;
    const double bottom = clickedY - h / 2.0;
    const auto states = m_markerSeries->states();
    for (std::size_t i = 0; i < states.size(); ++i) {
        const double px = states[i].x();
        const double py = states[i].y();
        // The bounds are half-open, so a marker exactly on the right or top edge is not hit. Only
        // the first slot hit is freed.
        if (px >= left && px < left + w && py >= bottom && py < bottom + h) {
            std::erase(m_markerOrder, i);
            auto point = m_markerSeries->point(i);
            point.setY(kFreeMarkerY);
            point.setLabel(QString());
            point.setTooltip(nullptr);
            return true;
        }
    }
    return false;
}

void TraceDataSource::updateMarker(chartkit::Point marker, double x, double y)
{
    ASSERT_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    m_chart->beginTransaction();
    marker.setX(x);
    marker.setY(y);
    // The tooltip shows the truncated amplitude, while the point keeps the exact y.
    marker.setTooltip(createMarkerTooltip(x, ChartConventions::truncated(y)));
    m_chart->endTransaction();
}

std::shared_ptr<chartkit::Tooltip> TraceDataSource::createMarkerTooltip(
    double frequencyMHz, std::int64_t amplitude)
{
    auto tooltip = std::make_shared<chartkit::Tooltip>();
    tooltip->setBackground(chartkit::Brush(QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3), 0.2));
    tooltip->setPadding({ 10, 10, 10, 10 });
    tooltip->setBorderColor(Qt::transparent);
    QFont font;
    font.setPointSizeF(12);
    tooltip->setFont(font);
    tooltip->setVisible(true);
    tooltip->setText(
        QString::asprintf("%.2f MHz, %lld dBm", frequencyMHz, static_cast<long long>(amplitude)));
    tooltip->setTextColor(Qt::white);
    tooltip->setVerticalAlignment(1);
    tooltip->setArrowOrientation(0);
    return tooltip;
}
