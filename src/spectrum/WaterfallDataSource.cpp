/*
 * Keeps one colour value per frequency point and sweep in a grid that a heat-map series draws.
 * Each whole sweep is converted through HeatmapColorScale and inserted as the first row.
 * prepareForNewScan rebuilds the grid whenever the range or column count changes. The chart reads
 * the grid back through heatmapForSeries, which prefers the report copies while they are set, and
 * single cells through colorValue.
 */
#include "spectrum/WaterfallDataSource.h"

#include "modes/ChartConventions.h"
#include "platform/chartkit/ValueAxis.h"
#include "platform/dispatch/ThreadChecks.h"
#include "spectrum/HeatmapColorScale.h"

#include <algorithm>

std::shared_ptr<WaterfallDataSource> WaterfallDataSource::create(std::shared_ptr<chartkit::Chart> chart,
    std::int64_t sweepCount, std::uint64_t initialStartFreqHz, std::uint64_t initialStopFreqHz,
    std::int64_t initialXValCount)
{
    return built(new WaterfallDataSource(
        std::move(chart), sweepCount, initialStartFreqHz, initialStopFreqHz, initialXValCount));
}

// The sweep count is clamped to at least 1, so the grid always has a row and levelAxis never ends
// below 0.
WaterfallDataSource::WaterfallDataSource(std::shared_ptr<chartkit::Chart> chart, std::int64_t sweepCount,
    std::uint64_t startFreqHz, std::uint64_t stopFreqHz, std::int64_t xValCount)
    : SpectrumDataSource(std::move(chart), startFreqHz, stopFreqHz, xValCount)
    , m_series(std::make_shared<chartkit::HeatmapSeries>())
    , m_sweepCount(std::max<std::int64_t>(sweepCount, 1))
{
    ASSERT_MAIN_THREAD();
    m_matrix = emptyMatrix();
}

chartkit::HeatmapGrid WaterfallDataSource::emptyMatrix() const
{
    // Row coordinates are the sweep indices 0 to sweepCount - 1, for example 0 to 50 for 51
    // sweeps.
    std::vector<double> ys;
    ys.reserve(static_cast<std::size_t>(m_sweepCount));
    for (std::int64_t y = 0; y < m_sweepCount; ++y)
        ys.push_back(static_cast<double>(y));
    return chartkit::HeatmapGrid(gridXValues(), std::move(ys));
}

void WaterfallDataSource::setupChart()
{
    ChartConventions::applyLook(
        *m_chart, shared_from_this(), { std::nullopt, chartkit::UserInteractionMode::None });
}

void WaterfallDataSource::prepareSeries()
{
    m_series->setDataSource(shared_from_this());
    m_series->setScale(HeatmapColorScale::brushScale());
    m_chart->removeAllSeries();
    m_chart->addSeries(m_series);
}

void WaterfallDataSource::prepareForNewScan(std::uint64_t startFreqHz, std::uint64_t newStopFreqHz,
    std::int64_t newXValCount, std::optional<std::uint64_t> pointSpacingHz)
{
    std::lock_guard lock(m_mutex);
    setScanRange(startFreqHz, newStopFreqHz, newXValCount, pointSpacingHz);
    // The grid is rebuilt after setScanRange, so its columns follow the new point count.
    m_matrix = emptyMatrix();
    resetChart();
}

void WaterfallDataSource::chartOnlySubscan(std::span<const std::int64_t> amplitudes)
{
    streamChange([&] { addSweepToWaterfall(amplitudes); });
}

void WaterfallDataSource::chartLastSubscan(std::span<const std::int64_t> amplitudes)
{
    // Handled like any other sub-scan: each one adds one row.
    chartOnlySubscan(amplitudes);
}

void WaterfallDataSource::addSweepToWaterfall(std::span<const std::int64_t> amplitudes)
{
    // The oldest sweep drops off and the others move one row up: the grid turns its ring of
    // rows, so only the new row is written.
    const auto columns = static_cast<std::size_t>(xValCount());
    m_row.resize(columns);
    for (std::size_t x = 0; x < columns; ++x)
        m_row[x] = x < amplitudes.size()
            ? static_cast<float>(HeatmapColorScale::amplitudeToColor(amplitudes[x]))
            : 0.0f;
    m_matrix.insertFirstRow(m_row);
    m_series->setGrid(m_matrix);
}

void WaterfallDataSource::setWaterfallSeriesPoints(std::optional<chartkit::HeatmapGrid> grid)
{
    std::lock_guard lock(m_mutex);
    m_waterfallSeriesPoints = std::move(grid);
}

double WaterfallDataSource::colorValue(std::int64_t row, std::int64_t column) const
{
    std::lock_guard lock(m_mutex);
    // The bounds are checked before indexing, so any row or column outside the grid, negative ones
    // included, gives 0.
    if (row < 0 || row >= m_sweepCount || column < 0 || column >= xValCount())
        return 0.0;
    return m_matrix.value(
        m_matrix.cellIndex(static_cast<std::size_t>(column), static_cast<std::size_t>(row)));
}

std::vector<chartkit::PointData> WaterfallDataSource::pointsForSeries(const chartkit::Series&)
{
    // The waterfall is drawn from a grid only, so it offers no points.
    return {};
}

std::optional<chartkit::HeatmapGrid> WaterfallDataSource::heatmapForSeries(const chartkit::HeatmapSeries&)
{
    std::lock_guard lock(m_mutex);
    // While report copies are set, they take precedence over the live grid.
    if (m_waterfallSeriesPoints)
        return *m_waterfallSeriesPoints;
    return m_matrix;
}

QString WaterfallDataSource::nameForSeries(const chartkit::Series& series)
{
    return QStringLiteral("Series %1").arg(series.tag());
}

WaterfallDataSource::LevelAxis WaterfallDataSource::levelAxis() const
{
    return { 0.0, static_cast<double>(m_sweepCount - 1), 10.0, QStringLiteral("Sweeps") };
}
