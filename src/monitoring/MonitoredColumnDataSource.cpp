/*
 * Feeds the monitored column chart from scan readings and threshold changes. On each reload the
 * kit pulls points through pointsForSeries, which also records their states in m_columns and
 * m_markers. updateMonitoredItems and threshold changes then edit those recorded states and send
 * them back whole through pushStates. While hover shows a tooltip, reading updates are kept but
 * not sent, and a reload or the end of the hover clears that hold. Report copies set on the main
 * thread take the place of the generated empty slots at the next reload.
 */
#include "monitoring/MonitoredColumnDataSource.h"

#include "modes/ChartConventions.h"
#include "monitoring/MonitoredItemTraits.h"
#include "platform/chartkit/Tooltip.h"
#include "platform/chartkit/ValueAxis.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/dispatch/ThreadChecks.h"

#include <QFont>
#include <algorithm>

namespace {

// A column without a reading stands at level 0, the bottom of the axis, which reads as −120 dBm.
constexpr double kNoReadingY = 0.0;
// Below the Y axis, so that a marker shows only once its column has a value.
constexpr double kUnsetMarkerY = -1.0;

// Moves dBm onto the chart's Y scale of 0 to 120 by adding 120, so −70 dBm becomes 50;
// textForValue subtracts 120 again for the labels.
double levelOf(std::int64_t dbm)
{
    return static_cast<double>(dbm) + 120.0;
}

} // namespace

// A null control queue is replaced by a private serial queue, and a negative item count becomes 0,
// so every slot loop then builds nothing.
template <class Item>
MonitoredColumnDataSource<Item>::MonitoredColumnDataSource(std::shared_ptr<chartkit::Chart> chart,
    std::int64_t itemCount, std::int64_t firstItemIndex, std::int64_t thresholdValue,
    std::shared_ptr<SerialQueue> controlQueue)
    : ChartDataSource(std::move(chart))
    , m_series(std::make_shared<chartkit::ColumnSeries>())
    , m_thresholdSeries(std::make_shared<chartkit::LineSeries>())
    , m_maxSeries(std::make_shared<chartkit::BubbleSeries>())
    , m_controlQueue(controlQueue
              ? std::move(controlQueue)
              : std::make_shared<SerialQueue>(QStringLiteral("com.Tarnwell.MonitoredControlQueue")))
    , m_itemCount(std::max<std::int64_t>(itemCount, 0))
    , m_firstItemIndex(firstItemIndex)
    , m_thresholdValue(thresholdValue)
{
    ASSERT_MAIN_THREAD();
}

template <class Item>
std::shared_ptr<MonitoredColumnDataSource<Item>> MonitoredColumnDataSource<Item>::create(
    std::shared_ptr<chartkit::Chart> chart, std::int64_t itemCount, std::int64_t firstItemIndex,
    std::int64_t initialThresholdValue, std::shared_ptr<SerialQueue> controlQueue)
{
    return ChartDataSource::built(new MonitoredColumnDataSource(
        std::move(chart), itemCount, firstItemIndex, initialThresholdValue, std::move(controlQueue)));
}

template <class Item> MonitoredColumnDataSource<Item>::~MonitoredColumnDataSource() = default;

template <class Item> chartkit::Brush MonitoredColumnDataSource<Item>::aboveBrush()
{
    return chartkit::Brush(QColor::fromRgbF(1, 0, 0));
}

template <class Item> chartkit::Brush MonitoredColumnDataSource<Item>::belowBrush()
{
    return chartkit::Brush(QColor::fromRgbF(0, 1, 0));
}

template <class Item>
chartkit::Brush MonitoredColumnDataSource<Item>::brushAt(double y, double thresholdLevel)
{
    // Strictly above: a column at the threshold is green (the waterfall's cell is red).
    return y > thresholdLevel ? aboveBrush() : belowBrush();
}

template <class Item> void MonitoredColumnDataSource<Item>::setupChart()
{
    // Registers this object as the chart's delegate as well as its data source, so hover events
    // reach pointHovered.
    ChartConventions::applyLook(*m_chart, this->template sharedSelf<MonitoredColumnDataSource>(),
        { chartkit::ZoomMode::Directional, MonitoredItemTraits<Item>::interaction, false, true });
    m_chart->cartesianSystem().yAxis().setHasOffset(false);
    m_chart->setDelegate(this->template sharedSelf<MonitoredColumnDataSource>());
    m_chart->setHoverEnabled(true);
    m_chart->setPointSelectionEnabled(true);
}

template <class Item> void MonitoredColumnDataSource<Item>::prepareSeries()
{
    const auto self = this->template sharedSelf<MonitoredColumnDataSource>();
    // The peak series is tagged PeakTag so that pointsForSeries serves it from its marker branch.
    ChartConventions::addColumnsAndThresholdLine(*m_chart, self, m_series, m_thresholdSeries);
    m_maxSeries->setDataSource(self);
    m_maxSeries->setMarker(
        { chartkit::MarkerShape::FlatCircle, 5.0, chartkit::Brush(QColor::fromRgbF(1, 0.5, 0)) });
    m_maxSeries->setTag(PeakTag);
    m_chart->addSeries(m_maxSeries);
}

template <class Item> void MonitoredColumnDataSource<Item>::resetChart()
{
    std::lock_guard lock(m_mutex);
    // The reload asks pointsForSeries again, which rebuilds m_columns and m_markers, so columns
    // fall back to 0 and markers below the axis.
    m_chart->updateData();
    // The reload dropped every tooltip; a flag left set would hold back every later scan.
    m_tooltipDisplayed = false;
}

template <class Item> void MonitoredColumnDataSource<Item>::prepareForNewScan(Items items)
{
    std::lock_guard lock(m_mutex);
    // The items are swapped whole before the reload, so a hover that follows looks up the new
    // scan's items.
    m_items.store(std::make_shared<const Items>(std::move(items)));
    resetChart();
}

template <class Item> void MonitoredColumnDataSource<Item>::pushStates()
{
    // Whole vectors are sent, so slots that this scan did not key keep the states they already
    // had.
    m_series->setStates(0, m_columns);
    m_maxSeries->setStates(0, m_markers);
}

template <class Item>
void MonitoredColumnDataSource<Item>::updateMonitoredItems(const MonitoredAmplitudes& amplitudes)
{
    // The lambda returns whether it sent the states; it returns false when a shown tooltip holds
    // them back.
    streamChange([&] {
        const double threshold = levelOf(m_thresholdValue);
        // Before the first reload both vectors are empty, so every key is skipped rather than
        // indexing past the end.
        const auto count = static_cast<std::int64_t>(std::min(m_columns.size(), m_markers.size()));
        for (const auto& [number, dbm] : amplitudes) {
            // Item numbers start at 1 and map to slots from 0: with 10 slots, keys 1 to 10 are
            // drawn and keys 0 and 11 are dropped.
            const std::int64_t i = number - 1;
            if (i < 0 || i >= count)
                continue;
            // For example, −70 dBm gives y 50; with a threshold of −80 dBm (level 40) that column
            // turns red.
            const double y = levelOf(dbm);
            auto& column = m_columns[static_cast<std::size_t>(i)];
            column.setY(y);
            column.setBrush(brushAt(y, threshold));
            auto& marker = m_markers[static_cast<std::size_t>(i)];
            // The marker only rises; it comes down only when a reload rebuilds the markers below
            // the axis.
            if (marker.y() < y)
                marker.setY(y);
        }
        // While a tooltip is shown the change waits for the next push.
        if (m_tooltipDisplayed)
            return false;
        pushStates();
        return true;
    });
}

template <class Item> void MonitoredColumnDataSource<Item>::updateThresholdSeries(std::int64_t thresholdValue)
{
    ASSERT_MAIN_THREAD();
    // The serial queue applies the changes in the order they were made, so the last value set
    // wins. The captured shared pointer keeps this object alive until its operation runs.
    m_controlQueue->addOperation(
        [self = this->template sharedSelf<MonitoredColumnDataSource>(), thresholdValue] {
            self->streamChange([&] {
                // Stored first, so that later reading updates and reloads colour the columns and
                // place the line by the new value.
                self->m_thresholdValue = thresholdValue;
                const double level = levelOf(thresholdValue);
                // The line gets as many Y values as the last reload gave it points, which is none
                // before the first reload.
                const std::vector<double> line(self->m_linePointCount, level);
                self->m_thresholdSeries->setYValues(0, line);
                for (auto& column : self->m_columns)
                    column.setBrush(brushAt(column.y(), level));
                self->pushStates();
            });
        });
}

template <class Item> void MonitoredColumnDataSource<Item>::waitForThresholdChanges() const
{
    // Returns once every queued threshold change has run, so thresholdValue and the brushes
    // reflect all of them.
    m_controlQueue->waitUntilAllOperationsAreFinished();
}

template <class Item>
void MonitoredColumnDataSource<Item>::setColumnPoints(std::optional<std::vector<chartkit::PointData>> points)
{
    ASSERT_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    // Takes effect only at the next reload; nullopt goes back to the generated empty slots.
    m_columnPoints = std::move(points);
}

template <class Item>
void MonitoredColumnDataSource<Item>::setMaxPoints(std::optional<std::vector<chartkit::PointData>> points)
{
    ASSERT_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    m_maxPoints = std::move(points);
}

template <class Item>
std::vector<chartkit::PointData> MonitoredColumnDataSource<Item>::pointsForSeries(
    const chartkit::Series& series)
{
    std::lock_guard lock(m_mutex);
    std::vector<chartkit::PointData> points;
    // Slot i stands at X firstItemIndex + i, so with a first index of 1, slot 0 sits at X 1.
    auto slotX = [this](std::int64_t i) { return static_cast<double>(m_firstItemIndex + i); };
    // Records the states handed to the kit, so that later updates edit exactly the points the
    // chart holds.
    auto keep = [&points](std::vector<chartkit::PointState>& into) {
        into.clear();
        into.reserve(points.size());
        for (const auto& p : points)
            into.push_back(p.state);
    };
    switch (series.tag()) {
    case ColumnsTag:
        // Report columns keep the Y values and brushes they were copied with; generated slots
        // start empty at kNoReadingY.
        if (m_columnPoints) {
            for (const auto& p : *m_columnPoints)
                points.push_back(
                    { chartkit::PointState(p.state.x(), p.state.y(), p.state.value(), p.state.brush()),
                        QString(), nullptr });
        } else {
            for (std::int64_t i = 0; i < m_itemCount; ++i)
                points.push_back({ chartkit::PointState(slotX(i), kNoReadingY, 0.0), QString(), nullptr });
        }
        keep(m_columns);
        break;
    case ThresholdLineTag: {
        // Beyond both ends of the X axis, so that the line spans the whole plot.
        const double level = levelOf(m_thresholdValue);
        // With a first index of 1 and 10 items, the two points sit at X 0 and 12, while the X axis
        // runs from 1 to 10.
        points.push_back({ chartkit::PointState(slotX(-1), level, 0.0), QString(), nullptr });
        points.push_back({ chartkit::PointState(slotX(m_itemCount + 1), level, 0.0), QString(), nullptr });
        // updateThresholdSeries sends exactly this many Y values.
        m_linePointCount = points.size();
        break;
    }
    case PeakTag:
        if (m_maxPoints) {
            for (const auto& p : *m_maxPoints)
                points.push_back({ chartkit::PointState(p.state.x(), p.state.y(), 0.0), QString(), nullptr });
        } else {
            for (std::int64_t i = 0; i < m_itemCount; ++i)
                points.push_back({ chartkit::PointState(slotX(i), kUnsetMarkerY, 0.0), QString(), nullptr });
        }
        keep(m_markers);
        break;
    default:
        break;
    }
    return points;
}

template <class Item> QString MonitoredColumnDataSource<Item>::nameForSeries(const chartkit::Series& series)
{
    return QStringLiteral("Series %1").arg(series.tag());
}

template <class Item>
std::optional<double> MonitoredColumnDataSource<Item>::minimumForAxis(const chartkit::ValueAxis& axis)
{
    // X runs from the first slot to the last, and Y runs over the level range 0 to 120, which is
    // −120 to 0 dBm.
    return axis.kind() == chartkit::AxisKind::X ? static_cast<double>(m_firstItemIndex) : 0.0;
}

template <class Item>
std::optional<double> MonitoredColumnDataSource<Item>::maximumForAxis(const chartkit::ValueAxis& axis)
{
    // With zero items the X maximum is one below the minimum.
    return axis.kind() == chartkit::AxisKind::X ? static_cast<double>(m_firstItemIndex + m_itemCount - 1)
                                                : 120.0;
}

template <class Item>
std::optional<double> MonitoredColumnDataSource<Item>::stepForAxis(const chartkit::ValueAxis& axis)
{
    return axis.kind() == chartkit::AxisKind::X ? 1.0 : 10.0;
}

template <class Item>
std::optional<QString> MonitoredColumnDataSource<Item>::nameForAxis(const chartkit::ValueAxis& axis)
{
    return axis.kind() == chartkit::AxisKind::X ? MonitoredItemTraits<Item>::axisName()
                                                : QStringLiteral("Signal Strength (dBm)");
}

template <class Item>
std::optional<QString> MonitoredColumnDataSource<Item>::textForValue(
    double value, const chartkit::ValueAxis& axis)
{
    if (axis.kind() == chartkit::AxisKind::X)
        return ChartConventions::wholeNumberText(value);
    // Levels are labelled in dBm again, so a level of 50 reads "-70".
    return ChartConventions::wholeNumberText(value - 120.0);
}

template <class Item> std::shared_ptr<chartkit::Tooltip> MonitoredColumnDataSource<Item>::createTooltip()
{
    auto tooltip = std::make_shared<chartkit::Tooltip>();
    tooltip->setBackground(chartkit::Brush(QColor::fromRgbF(1, 1, 1, 1), 0.9));
    tooltip->setPadding({ 10, 10, 10, 10 });
    tooltip->setBorderColor(QColor::fromRgbF(0.5, 0.5, 0.5, 1));
    tooltip->setBorderThickness(1.0);
    QFont font;
    font.setPointSizeF(16);
    tooltip->setFont(font);
    tooltip->setVisible(false);
    return tooltip;
}

template <class Item>
void MonitoredColumnDataSource<Item>::pointHovered(
    chartkit::Chart&, const std::optional<chartkit::Point>& point, chartkit::HoverPhase phase)
{
    ASSERT_MAIN_THREAD();
    // Under the lock, so that a reload cannot fall between showing a tooltip and raising the flag.
    std::lock_guard lock(m_mutex);
    // Continue is ignored, so the tooltip is not rebuilt on every pointer move.
    switch (phase) {
    case chartkit::HoverPhase::Continue:
        return;
    case chartkit::HoverPhase::End:
        // The flag is cleared only when the point carries a tooltip, which releases held updates
        // at the next push.
        if (point) {
            if (const auto tooltip = point->tooltip()) {
                tooltip->setVisible(false, 0.25);
                m_tooltipDisplayed = false;
            }
        }
        return;
    case chartkit::HoverPhase::Begin:
        if (point)
            showTooltip(*point);
        return;
    }
}

template <class Item> void MonitoredColumnDataSource<Item>::showTooltip(const chartkit::Point& point)
{
    // A hover before the first prepareForNewScan finds no items and shows nothing.
    const auto items = m_items.load();
    if (!items || items->empty())
        return;
    // Only X counts: a peak marker names the item of its column.
    const std::int64_t number = ChartConventions::truncated(point.state().x());
    // The lookup goes by item number, not by slot, so a slot whose number belongs to no current
    // item shows no tooltip.
    const auto item = std::find_if(items->begin(), items->end(),
        [number](const Item& candidate) { return monitoredItemNumber(candidate) == number; });
    if (item == items->end())
        return;
    auto tooltip = createTooltip();
    chartkit::Point target = point;
    target.setTooltip(tooltip);
    tooltip->setText(MonitoredItemTraits<Item>::tooltipText(*item));
    tooltip->setVisible(true, 0.25);
    // The flag is raised while the hover lock is held, so resetChart cannot clear it in between.
    m_tooltipDisplayed = true;
}

// Explicit instantiations for the two item types, matching the extern declarations in the header.
template class MonitoredColumnDataSource<MonitoredFrequency>;
template class MonitoredColumnDataSource<MonitoredBand>;
