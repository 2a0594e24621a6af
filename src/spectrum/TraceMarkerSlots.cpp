/*
 * Keeps the chart's marker slots in one bubble series, where the y value alone tells a placed
 * marker from a free one, and keeps m_order beside it to record the placing order. Clicks reach
 * toggle, which tries removeNearbyMarker and falls back to placeMarker; updateMarker fills a slot
 * with its position and tooltip. The editing and reading methods lock the lent recursive mutex, so
 * they can call one another while it is held.
 */
#include "spectrum/TraceMarkerSlots.h"

#include "modes/ChartConventions.h"
#include "platform/dispatch/ThreadChecks.h"

#include <QFont>
#include <algorithm>

const QString TraceMarkerSlots::allMarkersInUse = QStringLiteral("All 100 markers are in use");

TraceMarkerSlots::TraceMarkerSlots(
    std::recursive_mutex& lock, std::shared_ptr<chartkit::Chart> chart, std::function<VisibleRange()> visibleRange)
    : m_lock(lock)
    , m_chart(std::move(chart))
    , m_visibleRange(std::move(visibleRange))
    , m_series(std::make_shared<chartkit::BubbleSeries>())
{
    // All slots share one marker style; a free slot is out of view only because it lies below the
    // chart.
    m_series->setMarker({ chartkit::MarkerShape::Circle, 10, chartkit::Brush(QColor::fromRgbF(1, 0.5, 0)) });
}

std::vector<chartkit::PointData> TraceMarkerSlots::reloadedPoints(
    const std::optional<std::vector<chartkit::PointData>>& restored, const std::function<double(int)>& slotX)
{
    std::lock_guard lock(m_lock);
    // The order is rebuilt from slot positions, so after a reload the markers count as placed in
    // slot order, not in their earlier placing order.
    m_order.clear();
    std::vector<chartkit::PointData> points;
    if (restored) {
        points.reserve(restored->size());
        for (const auto& p : *restored) {
            // A value copy: the report never shares a state or a tooltip with the live chart.
            if (isPlacedMarker(p.state))
                m_order.push_back(points.size());
            points.push_back({ chartkit::PointState(p.state.x(), p.state.y(), 0.0), p.label, nullptr });
        }
        return points;
    }
    points.reserve(kMarkerSlots);
    for (int i = 0; i < kMarkerSlots; ++i)
        points.push_back({ chartkit::PointState(slotX(i), kFreeMarkerY, 0.0), QString(), nullptr });
    return points;
}

void TraceMarkerSlots::toggle(double x, double y)
{
    ASSERT_MAIN_THREAD();
    // The mutex is recursive because removeNearbyMarker and placeMarker lock it again while toggle
    // holds it.
    std::lock_guard lock(m_lock);
    if (!removeNearbyMarker(x, y))
        placeMarker(x, y);
}

bool TraceMarkerSlots::placeMarker(double x, double y)
{
    ASSERT_MAIN_THREAD();
    std::lock_guard lock(m_lock);
    const auto states = m_series->states();
    for (std::size_t i = 0; i < states.size(); ++i) {
        // The first free slot by index is taken, not the one freed most recently. Its index goes
        // to the end of m_order as the newest.
        if (!isPlacedMarker(states[i])) {
            updateMarker(m_series->point(i), x, y);
            m_order.push_back(i);
            return true;
        }
    }
    return false;
}

void TraceMarkerSlots::free(std::size_t slot)
{
    // Callers hold m_lock. A freed slot keeps its x and drops to kFreeMarkerY, with no label or
    // tooltip.
    auto point = m_series->point(slot);
    point.setY(kFreeMarkerY);
    point.setLabel(QString());
    point.setTooltip(nullptr);
}

void TraceMarkerSlots::removeAllMarkers()
{
    ASSERT_MAIN_THREAD();
    std::lock_guard lock(m_lock);
    const auto states = m_series->states();
    // All the frees are grouped in one chart transaction.
    m_chart->beginTransaction();
    for (std::size_t i = 0; i < states.size(); ++i)
        if (isPlacedMarker(states[i]))
            free(i);
    m_chart->endTransaction();
    m_order.clear();
}

std::vector<chartkit::PointState> TraceMarkerSlots::markersNewestFirst() const
{
    std::lock_guard lock(m_lock);
    const auto states = m_series->states();
    std::vector<chartkit::PointState> markers;
    // Walking m_order backwards gives the newest marker first. Indexes past the end of the series,
    // and slots no longer placed, are skipped.
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it)
        if (*it < states.size() && isPlacedMarker(states[*it]))
            markers.push_back(states[*it]);
    return markers;
}

QString TraceMarkerSlots::markerDifferenceText(const chartkit::PointState& newest, const chartkit::PointState& before)
{
    // Example: a newest marker at (100.50, -40) and the one before at (100.25, -52) give Δ 0.25
    // MHz, 12 dB. The dB figure is the difference of the truncated levels.
    return QStringLiteral(u"\u0394 ")
        + QString::asprintf("%.2f MHz, %lld dB", newest.x() - before.x(),
            static_cast<long long>(ChartConventions::truncated(newest.y()) - ChartConventions::truncated(before.y())));
}

bool TraceMarkerSlots::removeNearbyMarker(double clickedX, double clickedY)
{
    ASSERT_MAIN_THREAD();
    std::lock_guard lock(m_lock);
    const VisibleRange range = m_visibleRange();
    // One seventieth of the visible range on each axis, in doubles.
    const double w = (range.stopMHz - range.startMHz) / 70.0;
    const double h = (range.topDbm + 120.0) / 70.0;
    const double left = clickedX - w / 2.0;
    const double bottom = clickedY - h / 2.0;
    const auto states = m_series->states();
    // Only the first slot inside the rectangle is freed, so overlapping markers are removed one
    // click at a time.
    for (std::size_t i = 0; i < states.size(); ++i) {
        const double px = states[i].x();
        const double py = states[i].y();
        if (px >= left && px < left + w && py >= bottom && py < bottom + h) {
            std::erase(m_order, i);
            free(i);
            return true;
        }
    }
    return false;
}

void TraceMarkerSlots::updateMarker(chartkit::Point marker, double x, double y)
{
    ASSERT_MAIN_THREAD();
    std::lock_guard lock(m_lock);
    m_chart->beginTransaction();
    marker.setX(x);
    marker.setY(y);
    // The tooltip shows the truncated amplitude, while the marker keeps the exact y.
    marker.setTooltip(createMarkerTooltip(x, ChartConventions::truncated(y)));
    m_chart->endTransaction();
}

std::shared_ptr<chartkit::Tooltip> TraceMarkerSlots::createMarkerTooltip(double frequencyMHz, std::int64_t amplitude)
{
    auto tooltip = std::make_shared<chartkit::Tooltip>();
    tooltip->setBackground(chartkit::Brush(QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3), 0.2));
    tooltip->setPadding({ 10, 10, 10, 10 });
    tooltip->setBorderColor(Qt::transparent);
    QFont font;
    font.setPointSizeF(12);
    tooltip->setFont(font);
    tooltip->setVisible(true);
    // For example, 433.92 and -57 give "433.92 MHz, -57 dBm".
    tooltip->setText(QString::asprintf("%.2f MHz, %lld dBm", frequencyMHz, static_cast<long long>(amplitude)));
    tooltip->setTextColor(Qt::white);
    tooltip->setVerticalAlignment(1);
    tooltip->setArrowOrientation(0);
    return tooltip;
}

bool TraceMarkerSlots::isPlacedMarker(const chartkit::PointState& state)
{
    return ChartConventions::truncated(state.y()) >= -120;
}
