/*
 * Keeps the monitored waterfall's cells in one heatmap grid and serves it, with fixed axis ranges
 * and labels, to the chart kit. Each scan's amplitudes become one row of cell values through
 * amplitudesToColors, and that row goes in as row 0 of the grid; prepareForNewScan blackens every
 * cell. The grid and the report copy are replaced and read under m_mutex, while the threshold is
 * an atomic that is read once per row. While a report copy is set, heatmapForSeries returns it in
 * place of the live grid.
 */
#include "monitoring/MonitoredWaterfallDataSource.h"

#include "modes/ChartConventions.h"
#include "platform/chartkit/ValueAxis.h"
#include "platform/dispatch/ThreadChecks.h"

#include <algorithm>

namespace {

// Black, green, red over the boundaries 0 and 10: 0 is black, 10 green, 20 red.
chartkit::BrushScale cellScale()
{
    // Three brushes give two boundaries: with b = 3 the step is 10 / (3 - 2) = 10, so i = 0 gives
    // 0 and i = 1 gives 10, matching kNotMeasured and kBelowThreshold.
    std::vector<chartkit::Brush> brushes { chartkit::Brush(QColor::fromRgbF(0, 0, 0)),
        chartkit::Brush(QColor::fromRgbF(0, 1, 0)), chartkit::Brush(QColor::fromRgbF(1, 0, 0)) };
    constexpr double maxScaleValue = 10.0;
    constexpr double minScaleValue = 0.0;
    std::vector<double> values;
    const auto b = static_cast<double>(brushes.size());
    for (std::size_t i = 0; i + 1 < brushes.size(); ++i)
        values.push_back(static_cast<double>(i) * maxScaleValue / (b - 2) + minScaleValue);
    return chartkit::BrushScale(std::move(brushes), std::move(values));
}

} // namespace

std::shared_ptr<MonitoredWaterfallDataSource> MonitoredWaterfallDataSource::create(
    std::shared_ptr<chartkit::Chart> chart, std::int64_t monItemCount, std::int64_t firstMonItemIndex,
    std::int64_t sweepCount, std::int64_t initialThresholdValue, ItemType itemType)
{
    // The constructor is private, so every instance is made here and passed through built.
    return built(new MonitoredWaterfallDataSource(
        std::move(chart), monItemCount, firstMonItemIndex, sweepCount, initialThresholdValue, itemType));
}

MonitoredWaterfallDataSource::MonitoredWaterfallDataSource(std::shared_ptr<chartkit::Chart> chart,
    std::int64_t monItemCount, std::int64_t firstMonItemIndex, std::int64_t sweepCount,
    std::int64_t thresholdValue, ItemType itemType)
    : ChartDataSource(std::move(chart))
    , m_series(std::make_shared<chartkit::HeatmapSeries>())
    , m_monItemCount(std::max<std::int64_t>(monItemCount, 0))
    , m_firstMonItemIndex(firstMonItemIndex)
    , m_sweepCount(std::max<std::int64_t>(sweepCount, 1))
    , m_itemType(itemType)
    , m_thresholdValue(thresholdValue)
{
    ASSERT_MAIN_THREAD();
    // emptyMatrix reads the clamped counts, which are already set here; with no items the grid
    // still has the two columns of the first number.
    m_matrix = emptyMatrix();
}

chartkit::HeatmapGrid MonitoredWaterfallDataSource::emptyMatrix() const
{
    std::vector<double> xs;
    // Two x values for each item plus one pair past the last: first number 1 and 3 items give 1,
    // 1.5, 2, 2.5, 3, 3.5, 4 and 4.5.
    xs.reserve(static_cast<std::size_t>(2 * (m_monItemCount + 1)));
    // Cells span half way to the next column on either side: the item's cell is centred on its
    // number (its label) and half an item wide, the black one after it keeps items apart.
    for (std::int64_t x = m_firstMonItemIndex; x <= m_firstMonItemIndex + m_monItemCount; ++x) {
        xs.push_back(static_cast<double>(x));
        xs.push_back(static_cast<double>(x) + 0.5);
    }
    std::vector<double> ys;
    ys.reserve(static_cast<std::size_t>(m_sweepCount));
    for (std::int64_t y = 0; y < m_sweepCount; ++y)
        ys.push_back(static_cast<double>(y));
    return chartkit::HeatmapGrid(std::move(xs), std::move(ys));
}

void MonitoredWaterfallDataSource::setupChart()
{
    ChartConventions::applyLook(
        *m_chart, shared_from_this(), { std::nullopt, chartkit::UserInteractionMode::All, false, true });
    m_chart->cartesianSystem().yAxis().setHasOffset(false);
}

void MonitoredWaterfallDataSource::prepareSeries()
{
    m_series->setDataSource(shared_from_this());
    m_series->setScale(cellScale());
    // The chart's series are cleared before adding, so the chart ends with this heatmap as its
    // only series.
    m_chart->removeAllSeries();
    m_chart->addSeries(m_series);
}

void MonitoredWaterfallDataSource::prepareForNewScan()
{
    std::lock_guard lock(m_mutex);
    // The black grid is built under the lock, so colorValue and heatmapForSeries never read a
    // half-replaced matrix.
    m_matrix = emptyMatrix();
    resetChart();
}

void MonitoredWaterfallDataSource::updateMonitoredWaterfall(const MonitoredAmplitudes& amplitudes)
{
    streamChange([&] { addSweepToWaterfall(amplitudes); });
}

void MonitoredWaterfallDataSource::addSweepToWaterfall(const MonitoredAmplitudes& amplitudes)
{
    // The oldest scan drops off and the others move one row up: the grid turns its ring of rows,
    // so only the new row is written.
    const std::vector<float> colors = amplitudesToColors(amplitudes);
    // Spacer columns stay 0: item column c goes to 2c, so 3 items make a row of 6 with values at
    // 0, 2 and 4.
    m_row.assign(2 * colors.size(), 0.0f);
    for (std::size_t c = 0; c < colors.size(); ++c)
        m_row[2 * c] = colors[c];
    m_matrix.insertFirstRow(m_row);
    m_series->setGrid(m_matrix);
}

std::vector<float> MonitoredWaterfallDataSource::amplitudesToColors(
    const MonitoredAmplitudes& amplitudes) const
{
    // The atomic is loaded once, so a concurrent updateThresholdValue cannot colour part of a row
    // with each value.
    const std::int64_t threshold = m_thresholdValue;
    std::vector<float> row(static_cast<std::size_t>(m_monItemCount), kNotMeasured);
    for (std::size_t i = 0; i < row.size(); ++i) {
        // Column i is keyed i + 1, whatever firstMonItemIndex is; an item with no reading stays
        // kNotMeasured.
        const auto entry = amplitudes.find(static_cast<std::int64_t>(i) + 1);
        if (entry != amplitudes.end())
            row[i] = entry->second < threshold ? kBelowThreshold : kAtOrAboveThreshold;
    }
    return row;
}

float MonitoredWaterfallDataSource::colorValue(std::int64_t row, std::int64_t column) const
{
    std::lock_guard lock(m_mutex);
    // Rows or columns out of range read as 0, the not-measured value, without touching the grid.
    if (row < 0 || row >= m_sweepCount || column < 0 || column >= m_monItemCount)
        return 0.0f;
    // Item column 1 sits at grid column 2, past the spacer at 1.
    return m_matrix.value(
        m_matrix.cellIndex(2 * static_cast<std::size_t>(column), static_cast<std::size_t>(row)));
}

void MonitoredWaterfallDataSource::setHeatmapPoints(std::optional<chartkit::HeatmapGrid> grid)
{
    ASSERT_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    m_heatmapPoints = std::move(grid);
}

std::vector<chartkit::PointData> MonitoredWaterfallDataSource::pointsForSeries(const chartkit::Series&)
{
    return {};
}

std::optional<chartkit::HeatmapGrid> MonitoredWaterfallDataSource::heatmapForSeries(
    const chartkit::HeatmapSeries&)
{
    std::lock_guard lock(m_mutex);
    // A set report copy takes precedence over the live grid.
    if (m_heatmapPoints)
        return *m_heatmapPoints;
    return m_matrix;
}

QString MonitoredWaterfallDataSource::nameForSeries(const chartkit::Series& series)
{
    return QStringLiteral("Series %1").arg(series.tag());
}

std::optional<double> MonitoredWaterfallDataSource::minimumForAxis(const chartkit::ValueAxis& axis)
{
    if (axis.kind() == chartkit::AxisKind::X)
        return static_cast<double>(m_firstMonItemIndex);
    return 0.0;
}

std::optional<double> MonitoredWaterfallDataSource::maximumForAxis(const chartkit::ValueAxis& axis)
{
    // With no items the X maximum lies below the minimum; the kit swaps them.
    if (axis.kind() == chartkit::AxisKind::X)
        return static_cast<double>(m_firstMonItemIndex + m_monItemCount - 1);
    return static_cast<double>(m_sweepCount - 1);
}

std::optional<double> MonitoredWaterfallDataSource::stepForAxis(const chartkit::ValueAxis& axis)
{
    return axis.kind() == chartkit::AxisKind::X ? 1.0 : 10.0;
}

std::optional<QString> MonitoredWaterfallDataSource::nameForAxis(const chartkit::ValueAxis& axis)
{
    return axis.kind() == chartkit::AxisKind::Y ? QStringLiteral("Sweeps") : itemAxisName(m_itemType);
}

QString MonitoredWaterfallDataSource::itemAxisName(ItemType itemType)
{
    return itemType == ItemType::MonitoredBand ? QStringLiteral("Band ID") : QStringLiteral("Frequency ID");
}

std::optional<QString> MonitoredWaterfallDataSource::textForValue(double value, const chartkit::ValueAxis&)
{
    return ChartConventions::wholeNumberText(value);
}
