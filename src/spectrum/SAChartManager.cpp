/*
 * Routes one scan's data to the five chart data sources. A new scan's record gives every source
 * the same range, point count and spacing. Each sub-scan is added to the record, and its
 * amplitudes then go to the in-progress sources at the point slot its index gives. The last (or
 * only) sub-scan also hands the stitched scan to the waterfall and density sources. Threshold and
 * scaling changes go to the sources that share one serial control queue, which the destructor
 * drains, while reads come from the scan record's snapshot and chartPoints and setChartPoints copy
 * the series out of a live manager and replay them into a report one.
 */
#include "spectrum/SAChartManager.h"

#include "modes/ChartConventions.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/dispatch/ThreadChecks.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

// i × p and its end, saturated so that no index can overflow.
struct Slot {
    // Index of the sub-scan's first point; stop is one past its last.
    std::int64_t start;
    std::int64_t stop;
};

// The product is taken in 128 bits, where two 64-bit factors cannot overflow, then clamped back:
// index 3 with 100 points per sub-scan gives 300 to 400, while an index near the 64-bit limit
// gives both ends at the maximum.
Slot slotFor(std::int64_t index, std::int64_t pointsPerSubscan)
{
    constexpr __int128 max = std::numeric_limits<std::int64_t>::max();
    constexpr __int128 min = std::numeric_limits<std::int64_t>::min();
    const __int128 start = static_cast<__int128>(index) * pointsPerSubscan;
    const __int128 stop = start + pointsPerSubscan;
    return { static_cast<std::int64_t>(std::clamp(start, min, max)),
        static_cast<std::int64_t>(std::clamp(stop, min, max)) };
}

// Narrows each amplitude to int, clamping first so an out-of-range value becomes the int limit
// instead of wrapping; −80 stays −80.
std::vector<int> toDbm(const std::vector<std::int64_t>& amplitudes)
{
    std::vector<int> result;
    result.reserve(amplitudes.size());
    for (std::int64_t a : amplitudes)
        result.push_back(static_cast<int>(
            std::clamp<std::int64_t>(a, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    return result;
}

} // namespace

// Every source is built with the same range and point count; the trace, density and threshold
// sources, the ones that take threshold or scaling changes, also share the control queue.
SAChartManager::SAChartManager(std::uint64_t startFreqHz, std::uint64_t stopFreqHz, std::int64_t xValCount,
    const Charts& charts, std::int64_t thresholdValue, std::int64_t yAxisMaxValue, bool isAutoscaling)
    : m_controlQueue(std::make_shared<SerialQueue>(QStringLiteral("com.Tarnwell.ChartControlQueue")))
    , m_startFreqHz(startFreqHz)
    , m_stopFreqHz(stopFreqHz)
    , m_thresholdValue(thresholdValue)
    , m_yAxisMaxValue(yAxisMaxValue)
    , m_isAutoscaling(isAutoscaling)
{
    ASSERT_MAIN_THREAD();
    m_traceDataSource = TraceDataSource::create(charts.trace, startFreqHz, stopFreqHz, xValCount,
        thresholdValue, yAxisMaxValue, isAutoscaling, m_controlQueue);
    m_waterfallDataSource = WaterfallDataSource::create(
        charts.waterfall, kWaterfallSweepCount, startFreqHz, stopFreqHz, xValCount);
    m_densityDataSource = DensityDataSource::create(
        charts.density, startFreqHz, stopFreqHz, xValCount, yAxisMaxValue, isAutoscaling, m_controlQueue);
    m_deltaDataSource = DeltaDataSource::create(charts.delta, startFreqHz, stopFreqHz, xValCount);
    m_thresholdDataSource = ThresholdDataSource::create(charts.threshold, startFreqHz, stopFreqHz, xValCount,
        thresholdValue, yAxisMaxValue, isAutoscaling, m_controlQueue);
}

void SAChartManager::setCoordinatesShown(TraceDataSource::CoordinatesShown shown)
{
    m_traceDataSource->cursor().setCoordinatesShown(std::move(shown));
}

SAChartManager::~SAChartManager()
{
    // Queued changes hold their data sources; let them finish before the charts go.
    m_controlQueue->waitUntilAllOperationsAreFinished();
}

void SAChartManager::prepareChartsForNewScan(std::shared_ptr<ScanProperties> scanProperties)
{
    // A null record leaves the charts and the stored range as they were.
    if (!scanProperties)
        return;
    // The range is stored first in atomics, since this may run on the writing queue while the main
    // thread reads it.
    m_startFreqHz = scanProperties->startFreqHz();
    m_stopFreqHz = scanProperties->stopFreqHz();
    const std::uint64_t start = m_startFreqHz;
    const std::uint64_t stop = m_stopFreqHz;
    const std::int64_t n = scanProperties->pointCount();
    // Each point is drawn at the frequency the scan record (and so every export) gives it.
    const std::uint64_t spacing = scanProperties->stepSizeHz();
    // All five sources get the same point count and spacing, so a point index means the same
    // frequency on every chart.
    m_traceDataSource->prepareForNewScan(start, stop, n, spacing);
    m_waterfallDataSource->prepareForNewScan(start, stop, n, spacing);
    m_densityDataSource->prepareForNewScan(start, stop, n, spacing);
    m_deltaDataSource->prepareForNewScan(start, stop, n, spacing);
    m_thresholdDataSource->prepareForNewScan(start, stop, n, spacing);
    // The record becomes the current one only after every source is prepared; getLastTrace and the
    // other readers then see it.
    setScanProperties(std::move(scanProperties));
    m_traceDataSource->removeTraceComparison();
}

void SAChartManager::onlySubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan)
{
    // A lone sub-scan is both first and last, so every source takes it, the waterfall and density
    // sources with its own amplitudes rather than the stitched ones.
    scan.addSubscan(subscan);
    const auto& a = subscan->amplitudes();
    const Slot slot = slotFor(subscan->index(), scan.pointsPerSubscan());
    m_traceDataSource->chartOnlySubscan(a, slot.start, slot.stop);
    m_waterfallDataSource->chartOnlySubscan(a);
    m_densityDataSource->chartOnlySubscan(a);
    m_deltaDataSource->chartOnlySubscan(a, slot.start, slot.stop);
    m_thresholdDataSource->chartOnlySubscan(a, slot.start, slot.stop);
}

void SAChartManager::firstSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan)
{
    scan.addSubscan(subscan);
    const auto& a = subscan->amplitudes();
    const Slot slot = slotFor(subscan->index(), scan.pointsPerSubscan());
    // The whole-scan sources are skipped here; they take the scan only at its last sub-scan.
    m_traceDataSource->chartFirstSubscan(a, slot.start, slot.stop);
    m_deltaDataSource->chartFirstSubscan(a, slot.start, slot.stop);
    m_thresholdDataSource->chartFirstSubscan(a, slot.start, slot.stop);
}

void SAChartManager::intermediateSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan)
{
    scan.addSubscan(subscan);
    const auto& a = subscan->amplitudes();
    const Slot slot = slotFor(subscan->index(), scan.pointsPerSubscan());
    m_traceDataSource->chartIntermediateSubscan(a, slot.start, slot.stop);
    m_deltaDataSource->chartIntermediateSubscan(a, slot.start, slot.stop);
    m_thresholdDataSource->chartIntermediateSubscan(a, slot.start, slot.stop);
}

void SAChartManager::lastSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan)
{
    // Completes the scan: the stitched amplitudes and the maximum hold are updated.
    scan.addSubscan(subscan);
    const auto& a = subscan->amplitudes();
    // With 1,000 points, 300 per sub-scan and index 3, the slot runs 900 to 1,200, but only 900 to
    // 1,000 is charted because the scan's point count replaces the slot's end.
    const Slot slot = slotFor(subscan->index(), scan.pointsPerSubscan());
    // Amplitudes beyond the scan's stop are not charted.
    const std::int64_t stop = scan.pointCount();
    // The snapshot is taken after the sub-scan was added, so the stitched amplitudes cover the
    // complete scan.
    const auto stitched = scan.snapshot().amplitudes;
    m_traceDataSource->chartLastSubscan(a, slot.start, stop);
    m_waterfallDataSource->chartLastSubscan(*stitched);
    m_densityDataSource->chartLastSubscan(*stitched);
    m_deltaDataSource->chartLastSubscan(a, slot.start, stop);
    m_thresholdDataSource->chartLastSubscan(a, slot.start, stop);
}

void SAChartManager::updateThreshold(std::int64_t thresholdValue)
{
    ASSERT_MAIN_THREAD();
    // Only the trace and threshold sources take the threshold; the stored value answers
    // thresholdValue() at once, before the queued change is applied.
    m_thresholdValue = thresholdValue;
    m_traceDataSource->updateThresholdSeries(thresholdValue);
    m_thresholdDataSource->updateThresholdSeries(thresholdValue);
}

void SAChartManager::updateChartScaling(std::int64_t yAxisMaxValue, bool isAutoscaling)
{
    ASSERT_MAIN_THREAD();
    // The waterfall and delta sources take no scaling.
    m_yAxisMaxValue = yAxisMaxValue;
    m_isAutoscaling = isAutoscaling;
    m_traceDataSource->updateYAxisScale(yAxisMaxValue, isAutoscaling);
    m_densityDataSource->updateYAxisScale(yAxisMaxValue, isAutoscaling);
    m_thresholdDataSource->updateYAxisScale(yAxisMaxValue, isAutoscaling);
}

void SAChartManager::waitForControlChanges()
{
    m_controlQueue->waitUntilAllOperationsAreFinished();
}

void SAChartManager::addReferenceTrace(std::vector<double> frequenciesMHz, std::vector<int> amplitudes, QString name)
{
    ASSERT_MAIN_THREAD();
    m_traceDataSource->addReferenceTrace(std::move(frequenciesMHz), std::move(amplitudes), std::move(name));
}

void SAChartManager::removeReferenceTrace()
{
    ASSERT_MAIN_THREAD();
    m_traceDataSource->removeReferenceTrace();
}

void SAChartManager::compareTraces(std::vector<double> frequencies1, std::vector<int> amplitudes1,
    std::vector<double> frequencies2, std::vector<int> amplitudes2, QString name1, QString name2)
{
    ASSERT_MAIN_THREAD();
    m_traceDataSource->compareTraces(std::move(frequencies1), std::move(amplitudes1), std::move(frequencies2),
        std::move(amplitudes2), std::move(name1), std::move(name2));
}

void SAChartManager::removeTracecomparison()
{
    ASSERT_MAIN_THREAD();
    m_traceDataSource->removeTraceComparison();
}

std::optional<std::vector<int>> SAChartManager::getLastTrace() const
{
    ASSERT_MAIN_THREAD();
    const auto scan = scanProperties();
    if (!scan)
        return std::nullopt;
    const auto amplitudes = scan->snapshot().amplitudes;
    // A stitched vector whose length differs from the frequency count, as a partial scan's would,
    // yields null rather than a short trace.
    if (amplitudes->size() != scan->scanFrequencies().size())
        return std::nullopt;
    return toDbm(*amplitudes);
}

std::optional<std::vector<int>> SAChartManager::getMaxTrace() const
{
    ASSERT_MAIN_THREAD();
    const auto scan = scanProperties();
    if (!scan)
        return std::nullopt;
    // Unlike getLastTrace, the maximum hold is returned without a length check, whatever size it
    // has.
    return toDbm(*scan->snapshot().maxAmplitudes);
}

std::optional<std::vector<double>> SAChartManager::getScanFrequenciesMHz() const
{
    ASSERT_MAIN_THREAD();
    const auto scan = scanProperties();
    if (!scan)
        return std::nullopt;
    return scan->scanFrequenciesMHz();
}

std::optional<std::vector<std::uint64_t>> SAChartManager::getScanFrequenciesHz() const
{
    ASSERT_MAIN_THREAD();
    const auto scan = scanProperties();
    if (!scan)
        return std::nullopt;
    return scan->scanFrequencies();
}

SAChartManager::ChartPoints SAChartManager::chartPoints() const
{
    ASSERT_MAIN_THREAD();
    const auto& trace = *m_traceDataSource;
    ChartPoints points;
    // The three trace series are read under one lock, so last, maximum and markers match each
    // other.
    std::tie(points.traceSeriesPoints, points.traceMaxSeriesPoints, points.traceMarkerSeriesPoints)
        = trace.whileLocked([&] {
              return std::tuple(trace.previousSeries()->points(), trace.maxSeries()->points(),
                  trace.markerSeries()->points());
          });
    const auto& waterfall = *m_waterfallDataSource;
    // Each other source is read under its own lock in turn, so two charts' copies can come from
    // different moments.
    points.waterfallSeriesPoints = waterfall.whileLocked([&] { return waterfall.series()->grid(); });
    const auto& density = *m_densityDataSource;
    points.densitySeriesPoints = density.whileLocked([&] { return density.series()->grid(); });
    const auto& delta = *m_deltaDataSource;
    points.deltaSeriesPoints = delta.whileLocked([&] { return delta.series()->points(); });
    const auto& threshold = *m_thresholdDataSource;
    points.thresholdSeriesPoints = threshold.whileLocked([&] { return threshold.series()->points(); });
    return points;
}

void SAChartManager::setChartPoints(ChartPoints points)
{
    ASSERT_MAIN_THREAD();
    auto& trace = *m_traceDataSource;
    // Each maximum point's truncated y is raised into the trace's maximum first, so scaleYAxis
    // below already sees the copied values.
    for (const auto& p : points.traceMaxSeriesPoints)
        trace.raiseMaxDataPointValue(ChartConventions::truncated(p.state.y()));
    // The restore points are set only for the reset and rescale that follow, then cleared.
    trace.setRestorePoints(std::move(points.traceSeriesPoints), std::move(points.traceMaxSeriesPoints),
        std::move(points.traceMarkerSeriesPoints));
    trace.resetChart();
    trace.scaleYAxis();
    trace.setRestorePoints(std::nullopt, std::nullopt, std::nullopt);
    // The copy's crosshair reports nothing: no coordinates, no markers.
    trace.cursor().detach();

    m_waterfallDataSource->setWaterfallSeriesPoints(std::move(points.waterfallSeriesPoints));
    m_waterfallDataSource->resetChart();
    m_waterfallDataSource->setWaterfallSeriesPoints(std::nullopt);

    auto& density = *m_densityDataSource;
    const chartkit::HeatmapGrid& densityGrid = points.densitySeriesPoints;
    // Cells are taken column by column, rows to a column: with 100 rows, cell 250 is row 50. Only
    // non-empty cells raise the density maximum, and a grid with no rows raises nothing, which
    // also keeps the modulo off zero.
    const std::size_t rows = densityGrid.rowCount();
    for (std::size_t cell = 0; cell < densityGrid.cellCount() && rows > 0; ++cell) {
        if (densityGrid.value(cell) > 0)
            density.raiseMaxDataPointValue(ChartConventions::truncated(densityGrid.rowYs()[cell % rows]));
    }
    density.setDensitySeriesPoints(std::move(points.densitySeriesPoints));
    density.resetChart();
    density.scaleYAxis();
    density.setDensitySeriesPoints(std::nullopt);

    // The delta and waterfall copies need no rescale; only trace, density and threshold rescale.
    m_deltaDataSource->setDeltaSeriesPoints(std::move(points.deltaSeriesPoints));
    m_deltaDataSource->resetChart();
    m_deltaDataSource->setDeltaSeriesPoints(std::nullopt);

    m_thresholdDataSource->setThresholdSeriesPoints(std::move(points.thresholdSeriesPoints));
    m_thresholdDataSource->resetChart();
    m_thresholdDataSource->scaleYAxis();
    m_thresholdDataSource->setThresholdSeriesPoints(std::nullopt);
}
