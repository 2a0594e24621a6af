/*
 * Draws the threshold chart: one column per scan point, coloured against the threshold, plus a
 * flat line at the threshold. Both sit on a level axis shifted up by 120, so it runs from 0 to
 * 120. pointsForSeries builds both series from the scan grid and rebuilds the m_columns cache.
 * feed then writes incoming amplitudes into that cache, pushes the changed columns, and rescales
 * the Y axis when a sub-scan ends the scan. Threshold changes are queued on the control queue and
 * recolour the cached columns.
 */
#include "spectrum/ThresholdDataSource.h"

#include "modes/ChartConventions.h"
#include "platform/chartkit/ValueAxis.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/dispatch/ThreadChecks.h"

#include <algorithm>
#include <limits>

std::shared_ptr<ThresholdDataSource> ThresholdDataSource::create(std::shared_ptr<chartkit::Chart> chart,
    std::uint64_t initialStartFreqHz, std::uint64_t initialStopFreqHz, std::int64_t initialXValCount,
    std::int64_t initialThresholdValue, std::int64_t initialYAxisMaxValue, bool initialIsAutoscaling,
    std::shared_ptr<SerialQueue> controlQueue)
{
    return built(
        new ThresholdDataSource(std::move(chart), initialStartFreqHz, initialStopFreqHz, initialXValCount,
            initialThresholdValue, initialYAxisMaxValue, initialIsAutoscaling, std::move(controlQueue)));
}

ThresholdDataSource::ThresholdDataSource(std::shared_ptr<chartkit::Chart> chart, std::uint64_t startFreqHz,
    std::uint64_t stopFreqHz, std::int64_t xValCount, std::int64_t thresholdValue, std::int64_t yAxisMaxValue,
    bool isAutoscaling, std::shared_ptr<SerialQueue> controlQueue)
    : AutoscalingDataSource(std::move(chart), startFreqHz, stopFreqHz, xValCount, yAxisMaxValue,
        isAutoscaling, std::move(controlQueue), QStringLiteral("com.Tarnwell.ThresholdControlQueue"))
    , m_series(std::make_shared<chartkit::ColumnSeries>())
    , m_thresholdSeries(std::make_shared<chartkit::LineSeries>())
    , m_thresholdValue(thresholdValue)
{
    ASSERT_MAIN_THREAD();
}

// Made once: every fed column takes one of the two.
chartkit::Brush ThresholdDataSource::belowBrush()
{
    static const chartkit::Brush green(QColor::fromRgbF(0, 1, 0));
    return green;
}

chartkit::Brush ThresholdDataSource::aboveBrush()
{
    static const chartkit::Brush red(QColor::fromRgbF(1, 0, 0));
    return red;
}

// Returns the tallest column converted back by subtracting 120, since the cache holds amplitude +
// 120; a highest y of 45 gives -75. With no columns, or none above 0, it gives -120.
std::int64_t ThresholdDataSource::maxDataPointValue() const
{
    std::lock_guard lock(m_mutex);
    double highest = 0.0;
    for (const auto& column : m_columns)
        highest = std::max(highest, column.y());
    return ChartConventions::truncated(highest) - 120;
}

void ThresholdDataSource::setupChart()
{
    ChartConventions::applyLook(*m_chart, shared_from_this(),
        { chartkit::ZoomMode::Directional, chartkit::UserInteractionMode::None });
}

void ThresholdDataSource::prepareSeries()
{
    ChartConventions::addColumnsAndThresholdLine(*m_chart, shared_from_this(), m_series, m_thresholdSeries);
}

void ThresholdDataSource::prepareForNewScan(std::uint64_t startFreqHz, std::uint64_t newStopFreqHz,
    std::int64_t newXValCount, std::optional<std::uint64_t> pointSpacingHz)
{
    std::lock_guard lock(m_mutex);
    setScanRange(startFreqHz, newStopFreqHz, newXValCount, pointSpacingHz);
    resetChart();
}

// Every sub-scan position updates its columns. Only the Only and Last positions, which end the
// scan, also rescale the Y axis, so the scale follows complete scans.
void ThresholdDataSource::feed(
    std::span<const std::int64_t> a, std::int64_t s, std::int64_t e, Position position)
{
    streamChange([&] {
        updateSeries(a, s, e);
        if (endsScan(position))
            scaleYAxis();
    });
}

void ThresholdDataSource::updateSeries(std::span<const std::int64_t> a, std::int64_t s, std::int64_t e)
{
    // clampSlot gives the run of cached columns the amplitudes may fill: the first index, the
    // count, and where in the span to begin. An empty overlap leaves the series untouched.
    const auto slot = ChartConventions::clampSlot(s, e, a.size(), m_columns.size());
    if (slot.count == 0)
        return;
    const std::int64_t threshold = m_thresholdValue;
    for (std::size_t k = 0; k < slot.count; ++k) {
        const std::int64_t amplitude = a[slot.amplitudeOffset + k];
        auto& column = m_columns[slot.first + k];
        // Example with a threshold of -70: amplitude -71 gives y 49 and the green brush, while -70
        // gives y 50 and red.
        column.setY(static_cast<double>(amplitude) + 120.0);
        // At the threshold a fed column is red.
        column.setBrush(amplitude < threshold ? belowBrush() : aboveBrush());
    }
    m_series->setStates(slot.first, std::span(m_columns).subspan(slot.first, slot.count));
}

void ThresholdDataSource::scaleYAxis()
{
    std::lock_guard lock(m_mutex);
    // With autoscaling on, the top comes from the highest column; otherwise it is the stored
    // manual maximum. The zoom shifts the top by 120 like the data, so a top of -20 shows 0 to
    // 100.
    const std::int64_t top = m_isAutoscaling ? ChartConventions::autoscaledTop(maxDataPointValue())
                                             : m_maxVisibleYAxisValue.load();
    m_chart->cartesianSystem().yAxis().zoomToRegion(0.0, static_cast<double>(top) + 120.0, 0, 0);
}

void ThresholdDataSource::updateThresholdSeries(std::int64_t thresholdValue)
{
    // The queued operation holds a shared pointer to this source, which keeps it alive until the
    // operation has run.
    m_controlQueue->addOperation([self = sharedSelf<ThresholdDataSource>(), thresholdValue] {
        self->streamChange([&] {
            self->m_thresholdValue = thresholdValue;
            // The line and the colours are redrawn only when the line was built from as many
            // points as there are columns. Otherwise only the stored value changes, and the next
            // pointsForSeries call draws the line from it.
            if (self->m_linePointCount == self->m_columns.size()) {
                const double level = static_cast<double>(thresholdValue) + 120.0;
                const std::vector<double> ys(self->m_linePointCount, level);
                self->m_thresholdSeries->setYValues(0, ys);
                // A threshold change keeps a column at the new threshold green.
                for (auto& column : self->m_columns)
                    column.setBrush(column.y() > level ? aboveBrush() : belowBrush());
                self->m_series->setStates(0, self->m_columns);
            }
        });
    });
}

void ThresholdDataSource::setThresholdSeriesPoints(std::optional<std::vector<chartkit::PointData>> points)
{
    std::lock_guard lock(m_mutex);
    // Stored points replace the zero-height grid the next time the column series asks for its
    // points; nullopt returns to the grid.
    m_thresholdSeriesPoints = std::move(points);
}

std::vector<chartkit::PointData> ThresholdDataSource::pointsForSeries(const chartkit::Series& series)
{
    std::lock_guard lock(m_mutex);
    std::vector<chartkit::PointData> points;
    if (series.tag() == ThresholdLineTag) {
        const double level = static_cast<double>(m_thresholdValue.load()) + 120.0;
        const std::vector<double> xs = gridXValues();
        points.reserve(xs.size());
        for (const double x : xs)
            points.push_back({ chartkit::PointState(x, level, 0.0), QString(), nullptr });
        m_linePointCount = points.size();
    } else if (series.tag() == ColumnsTag) {
        if (m_thresholdSeriesPoints) {
            points.reserve(m_thresholdSeriesPoints->size());
            for (const auto& p : *m_thresholdSeriesPoints)
                points.push_back({ chartkit::PointState(p.state.x(), p.state.y(), 0.0, p.state.brush()),
                    QString(), nullptr });
        } else {
            const std::vector<double> xs = gridXValues();
            points.reserve(xs.size());
            for (const double x : xs)
                points.push_back({ chartkit::PointState(x, 0.0, 0.0), QString(), nullptr });
        }
        // The cache is rebuilt from exactly the points returned, so the indices that updateSeries
        // and updateThresholdSeries use line up with the series. Any other tag returns no points
        // and leaves the cache alone.
        m_columns.clear();
        m_columns.reserve(points.size());
        for (const auto& p : points)
            m_columns.push_back(p.state);
    }
    return points;
}

QString ThresholdDataSource::nameForSeries(const chartkit::Series& series)
{
    return QStringLiteral("Series %1").arg(series.tag());
}

ThresholdDataSource::LevelAxis ThresholdDataSource::levelAxis() const
{
    return { 0.0, 120.0 };
}

QString ThresholdDataSource::levelText(double value) const
{
    // Ticks show the shifted value minus 120, so 40 reads as -80.
    const std::int64_t whole = ChartConventions::truncated(value);
    // Saturated values stay saturated rather than wrapping.
    return QString::number(whole < std::numeric_limits<std::int64_t>::min() + 120 ? whole : whole - 120);
}
