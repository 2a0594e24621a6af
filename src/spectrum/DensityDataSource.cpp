/*
 * Builds the density heatmap and counts each sweep into it. A sweep becomes one row index per
 * column, those hits are added to a grid that becomes the series' grid, and the Y axis is fitted
 * again. Scale changes from the control queue and sweeps from the reading queue meet in
 * scaleYAxis. It takes the top from the fixed maximum, or while autoscaling from the highest
 * amplitude seen. heatmapForSeries supplies the grid on a reload and drops the lagging copy.
 */
#include "spectrum/DensityDataSource.h"

#include "modes/ChartConventions.h"
#include "platform/chartkit/ValueAxis.h"
#include "platform/dispatch/ThreadChecks.h"
#include "spectrum/HeatmapColorScale.h"

#include <algorithm>

std::shared_ptr<DensityDataSource> DensityDataSource::create(std::shared_ptr<chartkit::Chart> chart,
    std::uint64_t initialStartFreqHz, std::uint64_t initialStopFreqHz, std::int64_t initialXValCount,
    std::int64_t initialYAxisMaxValue, bool initialIsAutoscaling, std::shared_ptr<SerialQueue> controlQueue)
{
    return built(new DensityDataSource(std::move(chart), initialStartFreqHz, initialStopFreqHz,
        initialXValCount, initialYAxisMaxValue, initialIsAutoscaling, std::move(controlQueue)));
}

DensityDataSource::DensityDataSource(std::shared_ptr<chartkit::Chart> chart, std::uint64_t startFreqHz,
    std::uint64_t stopFreqHz, std::int64_t xValCount, std::int64_t yAxisMaxValue, bool isAutoscaling,
    std::shared_ptr<SerialQueue> controlQueue)
    : AutoscalingDataSource(std::move(chart), startFreqHz, stopFreqHz, xValCount, yAxisMaxValue,
        isAutoscaling, std::move(controlQueue), QStringLiteral("com.Tarnwell.DensityControlQueue"))
    , m_series(std::make_shared<chartkit::HeatmapSeries>())
{
    ASSERT_MAIN_THREAD();
}

void DensityDataSource::setupChart()
{
    ChartConventions::applyLook(*m_chart, shared_from_this(),
        { chartkit::ZoomMode::Directional, chartkit::UserInteractionMode::None });
}

void DensityDataSource::prepareSeries()
{
    m_series->setDataSource(shared_from_this());
    m_series->setScale(HeatmapColorScale::brushScale());
    m_chart->removeAllSeries();
    m_chart->addSeries(m_series);
}

void DensityDataSource::prepareForNewScan(std::uint64_t startFreqHz, std::uint64_t newStopFreqHz,
    std::int64_t newXValCount, std::optional<std::uint64_t> pointSpacingHz)
{
    std::lock_guard lock(m_mutex);
    setScanRange(startFreqHz, newStopFreqHz, newXValCount, pointSpacingHz);
    // The maximum goes back to the axis floor, so autoscaling follows only the new scan's data.
    m_maxDataPointValue = -120;
    resetChart();
}

void DensityDataSource::chartOnlySubscan(std::span<const std::int64_t> amplitudes)
{
    streamChange([&] {
        addSweepToHeatmap(amplitudes);
        scaleYAxis();
    });
}

void DensityDataSource::chartLastSubscan(std::span<const std::int64_t> amplitudes)
{
    // A last sub-scan is counted in the same way as an only one.
    chartOnlySubscan(amplitudes);
}

void DensityDataSource::addSweepToHeatmap(std::span<const std::int64_t> amplitudes)
{
    // Example: a 500-amplitude sweep on a 401-point chart counts only the first 401.
    const std::size_t counted = std::min(amplitudes.size(), static_cast<std::size_t>(xValCount()));
    // The row each column's amplitude falls in (indexForXYCoordinate(x, a) is its cell).
    m_hits.resize(counted);
    std::int64_t maxData = m_maxDataPointValue;
    for (std::size_t x = 0; x < counted; ++x) {
        const std::int64_t a = amplitudes[x];
        const std::int64_t clamped = std::clamp<std::int64_t>(a, kMinYAxisValue, kMaxYAxisValue);
        // Example: -130 clamps to -120 and becomes row 0, -45 becomes row 75, and +10 clamps to 0
        // and becomes row 120.
        m_hits[x] = static_cast<std::uint16_t>(clamped - kMinYAxisValue);
        // The maximum is taken before clamping, so a reading of +10 raises it to 10 even though
        // its hit lands in row 120.
        maxData = std::max(maxData, a);
    }
    m_maxDataPointValue = maxData;
    // Columns beyond the chart's cells (a restored grid of another size) are ignored by the kit.
    const auto hit = static_cast<float>(kHitValue);
    // A lagging grid is two sweeps behind: it first takes the last sweep's hits to catch up with
    // the series, then this sweep's. On the first sweep, or after a reload, the series' grid is
    // used instead.
    chartkit::HeatmapGrid next = m_lagging ? std::move(*m_lagging) : m_series->grid();
    if (m_lagging)
        next.addToColumns(m_lastHits, hit);
    next.addToColumns(m_hits, hit);
    // The grid the series showed until now becomes the lagging one, one sweep behind the new grid.
    m_lagging = m_series->grid();
    m_series->setGrid(std::move(next));
    // After the swap, this sweep's hits are kept as m_lastHits, and the older vector is reused as
    // scratch next time.
    std::swap(m_lastHits, m_hits);
}

void DensityDataSource::scaleYAxis()
{
    std::lock_guard lock(m_mutex);
    // The bottom is fixed at -120. Only the top follows the set maximum, or
    // ChartConventions::autoscaledTop of the data maximum while autoscaling.
    std::int64_t top = m_maxVisibleYAxisValue;
    if (m_isAutoscaling)
        top = ChartConventions::autoscaledTop(m_maxDataPointValue);
    m_chart->cartesianSystem().yAxis().zoomToRegion(-120.0f, static_cast<float>(top), 0, 0);
}

void DensityDataSource::setDensitySeriesPoints(std::optional<chartkit::HeatmapGrid> grid)
{
    std::lock_guard lock(m_mutex);
    m_densitySeriesPoints = std::move(grid);
}

// The maximum only ever rises here; a lower value is ignored.
void DensityDataSource::raiseMaxDataPointValue(std::int64_t value)
{
    std::lock_guard lock(m_mutex);
    if (value > m_maxDataPointValue)
        m_maxDataPointValue = value;
}

std::vector<chartkit::PointData> DensityDataSource::pointsForSeries(const chartkit::Series&)
{
    // This series draws from heatmapForSeries, not from points.
    return {};
}

std::optional<chartkit::HeatmapGrid> DensityDataSource::heatmapForSeries(const chartkit::HeatmapSeries&)
{
    std::lock_guard lock(m_mutex);
    // A reload replaces the series' grid, so the next sweep must start again from that grid.
    m_lagging.reset();
    if (m_densitySeriesPoints)
        return *m_densitySeriesPoints;
    std::vector<double> ys;
    ys.reserve(kYValCount);
    // One row for each whole dBm from -120 to 0, giving kYValCount (121) rows, in the order
    // indexForXYCoordinate assumes.
    for (std::int64_t a = kMinYAxisValue; a <= kMaxYAxisValue; ++a)
        ys.push_back(static_cast<double>(a));
    return chartkit::HeatmapGrid(gridXValues(), std::move(ys));
}

QString DensityDataSource::nameForSeries(const chartkit::Series&)
{
    return QString();
}

DensityDataSource::LevelAxis DensityDataSource::levelAxis() const
{
    return { static_cast<double>(kMinYAxisValue), static_cast<double>(kMaxYAxisValue) };
}
