/*
 * Fills and updates the trace chart's series. prepareSeries() adds the marker series and eight
 * line series, each with its colour and tag. A reload (resetChart) then asks pointsForSeries() for
 * each series, which rebuilds the Y mirrors m_currentY, m_previousY and m_maxY from a fresh −120
 * grid or from report copies. feed() writes each sub-scan into the in-progress trace, or straight
 * into the last-scan and maximum traces for a scan that arrives in one piece, and rescales at the
 * end of a scan. Threshold changes run on the control queue; stored traces appear at the next
 * reload.
 */
#include "spectrum/TraceDataSource.h"

#include "modes/ChartConventions.h"
#include "platform/chartkit/ValueAxis.h"
#include "platform/dispatch/PostToMain.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/dispatch/ThreadChecks.h"
#include "spectrum/TraceLegend.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace {

// The single shape of point that every grid, stored trace and fixed line in this file is built
// from: third state component 0, empty text.
chartkit::PointData pointAt(double x, double y)
{
    return chartkit::PointData { chartkit::PointState(x, y, 0.0), QString(), nullptr };
}

} // namespace

// Members are built in declaration order, so m_markers exists before m_cursor receives a reference
// to it.
TraceDataSource::TraceDataSource(std::shared_ptr<chartkit::Chart> chart, std::uint64_t startFreqHz,
    std::uint64_t stopFreqHz, std::int64_t xValCount, std::int64_t thresholdValue, std::int64_t yAxisMaxValue,
    bool isAutoscaling, std::shared_ptr<SerialQueue> controlQueue)
    : AutoscalingDataSource(std::move(chart), startFreqHz, stopFreqHz, xValCount, yAxisMaxValue,
        isAutoscaling, std::move(controlQueue), QStringLiteral("com.Tarnwell.TraceControlQueue"))
    , m_referenceSeries(std::make_shared<chartkit::LineSeries>())
    , m_compareSeries1(std::make_shared<chartkit::LineSeries>())
    , m_compareSeries2(std::make_shared<chartkit::LineSeries>())
    , m_currentSeries(std::make_shared<chartkit::LineSeries>())
    , m_subscanIndicatorSeries(std::make_shared<chartkit::LineSeries>())
    , m_previousSeries(std::make_shared<chartkit::LineSeries>())
    , m_maxSeries(std::make_shared<chartkit::LineSeries>())
    , m_thresholdSeries(std::make_shared<chartkit::LineSeries>())
    , m_markers(m_mutex, m_chart,
          [this] {
              // Read on each call, so the marker slots always see the current scan range and the
              // current Y-axis top after any rescale.
              return TraceMarkerSlots::VisibleRange { startFreqMHz(), stopFreqMHz(),
                  static_cast<double>(m_maxVisibleYAxisValue.load()) };
          })
    , m_cursor(std::make_shared<TraceCursor>(m_chart, m_markers))
    , m_legend(m_previousSeries, m_maxSeries, m_referenceSeries, m_compareSeries1, m_compareSeries2)
    , m_thresholdValue(thresholdValue)
{
    ASSERT_MAIN_THREAD();
}

std::shared_ptr<TraceDataSource> TraceDataSource::create(std::shared_ptr<chartkit::Chart> chart,
    std::uint64_t initialStartFreqHz, std::uint64_t initialStopFreqHz, std::int64_t initialXValCount,
    std::int64_t initialThresholdValue, std::int64_t initialYAxisMaxValue, bool initialIsAutoscaling,
    std::shared_ptr<SerialQueue> controlQueue)
{
    return built(
        new TraceDataSource(std::move(chart), initialStartFreqHz, initialStopFreqHz, initialXValCount,
            initialThresholdValue, initialYAxisMaxValue, initialIsAutoscaling, std::move(controlQueue)));
}

void TraceDataSource::setupChart()
{
    ChartConventions::applyLook(*m_chart, shared_from_this(),
        { chartkit::ZoomMode::Directional, chartkit::UserInteractionMode::All, /*gridLines*/ true, false });
}

void TraceDataSource::prepareSeries()
{
    // Clearing first lets prepareSeries() run again without adding a series twice.
    m_chart->removeAllSeries();
    const auto self = shared_from_this();
    struct Line {
        // A reference to the member pointer is enough: the members outlive the loop.
        const std::shared_ptr<chartkit::LineSeries>& series;
        QColor color;
        double thickness;
        int tag;
    };
    // Series order is drawing order: the markers first, under the traces.
    const auto& markers = m_markers.series();
    markers->setDataSource(self);
    markers->setTag(MarkerTag);
    m_chart->addSeries(markers);
    // The maximum is drawn lowest and the reference trace last, on top. The sub-scan bar is white
    // like the current trace, so it reads as that trace's leading edge.
    const Line lines[] = {
        { m_maxSeries, QColor::fromRgbF(1, 0, 0), 0.7, MaxTag },
        { m_previousSeries, QColor::fromRgbF(0, 1, 0), 0.7, PreviousTag },
        { m_currentSeries, QColor::fromRgbF(1, 1, 1), 0.7, CurrentTag },
        { m_subscanIndicatorSeries, QColor::fromRgbF(1, 1, 1), 0.7, SubscanIndicatorTag },
        { m_compareSeries1, QColor::fromRgbF(1, 1, 0), 0.7, Compare1Tag },
        { m_compareSeries2, QColor::fromRgbF(0.6, 0.2, 1.0), 0.7, Compare2Tag },
        { m_thresholdSeries, QColor::fromRgbF(1, 1, 1), 1.0, ThresholdTag },
        { m_referenceSeries, QColor::fromRgbF(0, 128.0 / 255.0, 1.0), 0.7, ReferenceTag },
    };
    for (const Line& line : lines) {
        line.series->setDataSource(self);
        line.series->setBrush(chartkit::Brush(line.color));
        line.series->setLineThickness(line.thickness);
        line.series->setTag(line.tag);
        m_chart->addSeries(line.series);
    }
    // Attached last; attach() also drops any crosshair left on the chart by an earlier data
    // source.
    m_cursor->attach();
}

void TraceDataSource::prepareForNewScan(std::uint64_t startFreqHz, std::uint64_t newStopFreqHz,
    std::int64_t newXValCount, std::optional<std::uint64_t> pointSpacingHz)
{
    // resetChart() below takes m_mutex again on the same thread, so m_mutex must allow re-entry.
    std::lock_guard lock(m_mutex);
    setScanRange(startFreqHz, newStopFreqHz, newXValCount, pointSpacingHz);
    // The new scan's autoscaling starts from the floor instead of the previous scan's peak.
    m_maxDataPointValue = -120;
    // The read-out is shown on the GUI thread; a preparation usually runs on the writing queue.
    postToMain(QCoreApplication::instance(), [weak = std::weak_ptr(m_cursor)] {
        // A weak reference: if the source and its cursor are gone before the post runs, nothing is
        // shown.
        if (const auto cursor = weak.lock())
            cursor->show(QString());
    });
    // The reload calls pointsForSeries() for each series, which resizes the mirrors to the new
    // point count.
    resetChart();
}

void TraceDataSource::feed(std::span<const std::int64_t> a, std::int64_t s, std::int64_t e, Position position)
{
    streamChange([&] {
        // Only the first complete scan flips the flag, so the legend is rebuilt once rather than
        // at every scan.
        if ((position == Position::Only || position == Position::Last) && !m_hasCompleteScan) {
            m_hasCompleteScan = true;
            updateLegend();
        }
        // A scan in one sub-scan goes straight into the last-scan and maximum traces and never
        // touches the in-progress trace.
        if (position == Position::Only) {
            updatePreviousSeries(a, s, e);
            updateMaxSeries(a, s, e);
            scaleYAxis();
        } else {
            updateCurrentSeries(a, s, e);
            if (position == Position::Last) {
                // Order matters: previous and maximum read m_currentY before resetCurrentSeries()
                // sets it back to −120.
                updatePreviousSeriesFromCurrent();
                updateMaxSeriesFromCurrent();
                resetCurrentSeries();
                scaleYAxis();
            }
        }
    });
}

void TraceDataSource::updateCurrentSeries(std::span<const std::int64_t> a, std::int64_t s, std::int64_t e)
{
    // A reversed range writes nothing and leaves the sub-scan bar where it was.
    if (e < s)
        return;
    const auto slot = ChartConventions::clampSlot(s, e, a.size(), m_currentY.size());
    for (std::size_t k = 0; k < slot.count; ++k)
        m_currentY[slot.first + k] = static_cast<double>(a[slot.amplitudeOffset + k]);
    // Only the slots just written are pushed to the chart, not the whole trace.
    if (slot.count > 0)
        m_currentSeries->setYValues(slot.first, std::span(m_currentY).subspan(slot.first, slot.count));
    // The bar moves to the X of the last slot written, e − 1; for example s = 100 and e = 200 put
    // it at m_currentX[199]. An e outside the grid leaves it where it was.
    if (e >= 1 && static_cast<std::uint64_t>(e - 1) < m_currentX.size())
        updateSubscanIndicatorSeries(m_currentX[static_cast<std::size_t>(e - 1)]);
}

void TraceDataSource::updateSubscanIndicatorSeries(double x)
{
    auto states = m_subscanIndicatorSeries->states();
    // Both points of the bar, at −120 and 0, get the same X, so it stays vertical.
    for (auto& state : states)
        state.setX(x);
    m_subscanIndicatorSeries->setStates(0, states);
}

void TraceDataSource::updatePreviousSeries(std::span<const std::int64_t> a, std::int64_t s, std::int64_t e)
{
    const auto slot = ChartConventions::clampSlot(s, e, a.size(), m_previousY.size());
    if (slot.count == 0)
        return;
    for (std::size_t k = 0; k < slot.count; ++k)
        m_previousY[slot.first + k] = static_cast<double>(a[slot.amplitudeOffset + k]);
    m_previousSeries->setYValues(slot.first, std::span(m_previousY).subspan(slot.first, slot.count));
}

void TraceDataSource::updatePreviousSeriesFromCurrent()
{
    // A reload during the scan can change the grid; with mismatched lengths the copy is skipped
    // instead of mixing two grids.
    if (m_previousY.size() != m_currentY.size())
        return;
    m_previousY = m_currentY;
    m_previousSeries->setYValues(0, m_previousY);
}

void TraceDataSource::updateMaxSeries(std::span<const std::int64_t> a, std::int64_t s, std::int64_t e)
{
    const auto slot = ChartConventions::clampSlot(s, e, a.size(), m_maxY.size());
    if (slot.count == 0)
        return;
    // Starts from the running peak, so a sub-scan lower than earlier ones never lowers it.
    std::int64_t maxData = m_maxDataPointValue;
    for (std::size_t k = 0; k < slot.count; ++k) {
        double& y = m_maxY[slot.first + k];
        // Each slot keeps the higher of the two values; for example, a held −80 and a new −75
        // become −75, and the peak becomes max(−120, −75) = −75.
        y = std::max(y, static_cast<double>(a[slot.amplitudeOffset + k]));
        maxData = std::max(maxData, ChartConventions::truncated(y));
    }
    m_maxDataPointValue = maxData;
    m_maxSeries->setYValues(slot.first, std::span(m_maxY).subspan(slot.first, slot.count));
}

void TraceDataSource::updateMaxSeriesFromCurrent()
{
    // An empty trace has nothing to fold in, and mismatched grids are skipped as in
    // updatePreviousSeriesFromCurrent().
    if (m_maxY.size() != m_currentY.size() || m_maxY.empty())
        return;
    std::int64_t maxData = m_maxDataPointValue;
    for (std::size_t i = 0; i < m_maxY.size(); ++i) {
        m_maxY[i] = std::max(m_maxY[i], static_cast<double>(ChartConventions::truncated(m_currentY[i])));
        maxData = std::max(maxData, ChartConventions::truncated(m_maxY[i]));
    }
    m_maxDataPointValue = maxData;
    m_maxSeries->setYValues(0, m_maxY);
}

void TraceDataSource::resetCurrentSeries()
{
    // Back to the floor, so the next scan draws from the bottom instead of over the old one.
    std::fill(m_currentY.begin(), m_currentY.end(), -120.0);
    m_currentSeries->setYValues(0, m_currentY);
}

void TraceDataSource::scaleYAxis()
{
    std::lock_guard lock(m_mutex);
    // Without autoscaling, the visible top keeps its last value and only the redraw check below
    // applies.
    if (m_isAutoscaling)
        m_maxVisibleYAxisValue = ChartConventions::autoscaledTop(m_maxDataPointValue);
    const double axisMaximum = m_chart->cartesianSystem().yAxis().maximum();
    // A redraw is requested only when the axis top is not finite or no longer matches the target
    // top.
    if (!std::isfinite(axisMaximum) || ChartConventions::truncated(axisMaximum) != m_maxVisibleYAxisValue)
        m_chart->updateSeries();
}

void TraceDataSource::updateThresholdSeries(std::int64_t thresholdValue)
{
    // The captured shared pointer keeps the source alive until the queued change has run.
    m_controlQueue->addOperation([self = sharedSelf<TraceDataSource>(), thresholdValue] {
        self->streamChange([&] {
            // Stored first, so that a reload built from m_thresholdValue agrees with the line
            // drawn here.
            self->m_thresholdValue = thresholdValue;
            const std::vector<double> ys(
                self->m_thresholdSeries->pointCount(), static_cast<double>(thresholdValue));
            self->m_thresholdSeries->setYValues(0, ys);
        });
    });
}

void TraceDataSource::addReferenceTrace(
    std::vector<double> frequenciesMHz, std::vector<int> amplitudes, QString name)
{
    ASSERT_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    m_referenceSeriesFrequencies = std::move(frequenciesMHz);
    m_referenceSeriesAmplitudes = std::move(amplitudes);
    m_legend.setReferenceName(std::move(name));
    // The reload rebuilds the reference series from the new vectors; vectors of different lengths
    // give an empty trace.
    resetChart();
}

void TraceDataSource::removeReferenceTrace()
{
    ASSERT_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    m_referenceSeriesFrequencies.reset();
    m_referenceSeriesAmplitudes.reset();
    resetChart();
}

void TraceDataSource::compareTraces(std::vector<double> frequencies1, std::vector<int> amplitudes1,
    std::vector<double> frequencies2, std::vector<int> amplitudes2, QString name1, QString name2)
{
    ASSERT_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    m_compareSeries1Frequencies = std::move(frequencies1);
    m_compareSeries1Amplitudes = std::move(amplitudes1);
    m_compareSeries2Frequencies = std::move(frequencies2);
    m_compareSeries2Amplitudes = std::move(amplitudes2);
    m_legend.setComparedNames(std::move(name1), std::move(name2));
    resetChart();
}

void TraceDataSource::removeTraceComparison()
{
    // No main-thread assertion here, unlike the other trace changes, since this is also called
    // from the writing queue.
    std::lock_guard lock(m_mutex);
    m_compareSeries1Frequencies.reset();
    m_compareSeries1Amplitudes.reset();
    m_compareSeries2Frequencies.reset();
    m_compareSeries2Amplitudes.reset();
    resetChart();
}

void TraceDataSource::setRestorePoints(std::optional<std::vector<chartkit::PointData>> previous,
    std::optional<std::vector<chartkit::PointData>> max,
    std::optional<std::vector<chartkit::PointData>> markers)
{
    std::lock_guard lock(m_mutex);
    // Only stored: they take effect at the next reload, through pointsForSeries().
    m_previousSeriesPoints = std::move(previous);
    m_maxSeriesPoints = std::move(max);
    m_markerSeriesPoints = std::move(markers);
}

void TraceDataSource::resetChart()
{
    std::lock_guard lock(m_mutex);
    // One frame with the reloaded traces and the legend naming them, never the old legend on them.
    m_chart->beginTransaction();
    // The base reload asks each series for its points, which among other things sets
    // m_hasCompleteScan.
    ChartDataSource::resetChart();
    // A reload decides which traces hold points.
    updateLegend();
    m_chart->endTransaction();
}

void TraceDataSource::updateLegend()
{
    std::lock_guard lock(m_mutex);
    // The entries depend on m_hasCompleteScan, which the reload has just decided.
    m_chart->setLegendEntries(m_legend.entries(m_hasCompleteScan));
}

void TraceDataSource::raiseMaxDataPointValue(std::int64_t value)
{
    std::lock_guard lock(m_mutex);
    // Only ever raises; prepareForNewScan() is what brings it back to −120.
    if (value > m_maxDataPointValue)
        m_maxDataPointValue = value;
}

std::vector<chartkit::PointData> TraceDataSource::freshGrid(std::vector<double>& mirror) const
{
    const std::vector<double> xs = gridXValues();
    std::vector<chartkit::PointData> points;
    points.reserve(xs.size());
    for (const double x : xs)
        points.push_back(pointAt(x, -120.0));
    // The mirror gets the same length as the points, so index i in the mirror is chart point i.
    mirror.assign(xs.size(), -120.0);
    return points;
}

std::vector<chartkit::PointData> TraceDataSource::restoredPoints(
    const std::vector<chartkit::PointData>& stored, std::vector<double>& mirror) const
{
    std::vector<chartkit::PointData> points;
    points.reserve(stored.size());
    mirror.clear();
    mirror.reserve(stored.size());
    // The mirror takes the restored Y values, so later scans hold their maximum against the
    // report's values.
    for (const auto& p : stored) {
        // A value copy: the report never shares a state or a tooltip with the live chart.
        chartkit::PointData copy { chartkit::PointState(p.state.x(), p.state.y(), 0.0), QString(), nullptr };
        points.push_back(std::move(copy));
        mirror.push_back(p.state.y());
    }
    return points;
}

std::vector<chartkit::PointData> TraceDataSource::storedTrace(
    const std::optional<std::vector<double>>& frequencies, const std::optional<std::vector<int>>& amplitudes)
{
    std::vector<chartkit::PointData> points;
    // A missing half or a length mismatch gives an empty series; for example, three frequencies
    // with two amplitudes draw nothing.
    if (!frequencies || !amplitudes || frequencies->size() != amplitudes->size())
        return points;
    points.reserve(frequencies->size());
    for (std::size_t i = 0; i < frequencies->size(); ++i)
        points.push_back(pointAt((*frequencies)[i], static_cast<double>((*amplitudes)[i])));
    return points;
}

std::vector<chartkit::PointData> TraceDataSource::pointsForSeries(const chartkit::Series& series)
{
    std::lock_guard lock(m_mutex);
    const double start = startFreqMHz();
    const double stop = stopFreqMHz();
    switch (series.tag()) {
    case MaxTag:
        return m_maxSeriesPoints ? restoredPoints(*m_maxSeriesPoints, m_maxY) : freshGrid(m_maxY);
    case PreviousTag:
        // A restored last trace counts as a complete scan; a fresh grid clears the flag, so the
        // legend returns to its state before the first complete scan.
        m_hasCompleteScan = m_previousSeriesPoints.has_value();
        return m_previousSeriesPoints ? restoredPoints(*m_previousSeriesPoints, m_previousY)
                                      : freshGrid(m_previousY);
    case CurrentTag: {
        // The in-progress trace always reloads empty, and its X values are kept for placing the
        // sub-scan bar.
        auto points = freshGrid(m_currentY);
        m_currentX.clear();
        m_currentX.reserve(points.size());
        for (const auto& p : points)
            m_currentX.push_back(p.state.x());
        return points;
    }
    case SubscanIndicatorTag:
        // A vertical bar across the full −120 to 0 range, starting at the left edge until the
        // first sub-scan moves it.
        return { pointAt(start, -120.0), pointAt(start, 0.0) };
    case Compare1Tag:
        return storedTrace(m_compareSeries1Frequencies, m_compareSeries1Amplitudes);
    case Compare2Tag:
        return storedTrace(m_compareSeries2Frequencies, m_compareSeries2Amplitudes);
    case ThresholdTag: {
        const double y = static_cast<double>(m_thresholdValue.load());
        // A horizontal line from the start to the stop of the range.
        return { pointAt(start, y), pointAt(stop, y) };
    }
    case ReferenceTag:
        return storedTrace(m_referenceSeriesFrequencies, m_referenceSeriesAmplitudes);
    case MarkerTag:
        // Slot i starts at the frequency of trace point i.
        return m_markers.reloadedPoints(m_markerSeriesPoints, [this](int i) { return pointFrequencyMHz(i); });
    default:
        return {};
    }
}

QString TraceDataSource::nameForSeries(const chartkit::Series& series)
{
    // Named only by tag number; for example, the threshold line is "Series 6".
    return QStringLiteral("Series %1").arg(series.tag());
}

TraceDataSource::LevelAxis TraceDataSource::levelAxis() const
{
    // The bottom is fixed at −120; the top follows the autoscaled or chosen maximum.
    return { static_cast<double>(kMinYAxisValue), static_cast<double>(m_maxVisibleYAxisValue.load()) };
}

TraceDataSource::Trace TraceDataSource::peakTrace() const
{
    std::lock_guard lock(m_mutex);
    Trace trace;
    // Reads the points as the chart holds them: the last complete scan once one exists, otherwise
    // the scan in progress.
    for (const auto& state : (m_hasCompleteScan ? m_previousSeries : m_currentSeries)->states()) {
        trace.frequencies.push_back(state.x());
        trace.levels.push_back(state.y());
    }
    return trace;
}
