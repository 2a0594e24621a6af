/*
 * Builds the delta line chart and fills it from sub-scans. While the first scan runs, each
 * sub-scan's amplitudes are copied into the baseline. After the sub-scan that ends that scan,
 * every later sub-scan is drawn as amplitude minus baseline. prepareForNewScan and resetChart
 * restart the baseline. pointsForSeries gives the line's points on a reload and records how many
 * there are, which bounds later updates.
 */
#include "spectrum/DeltaDataSource.h"

#include "modes/ChartConventions.h"
#include "platform/chartkit/ValueAxis.h"

#include <algorithm>

std::shared_ptr<DeltaDataSource> DeltaDataSource::create(std::shared_ptr<chartkit::Chart> chart,
    std::uint64_t initialStartFreqHz, std::uint64_t initialStopFreqHz, std::int64_t initialXValCount)
{
    return built(
        new DeltaDataSource(std::move(chart), initialStartFreqHz, initialStopFreqHz, initialXValCount));
}

DeltaDataSource::DeltaDataSource(std::shared_ptr<chartkit::Chart> chart, std::uint64_t startFreqHz,
    std::uint64_t stopFreqHz, std::int64_t xValCount)
    : SpectrumDataSource(std::move(chart), startFreqHz, stopFreqHz, xValCount)
    , m_series(std::make_shared<chartkit::LineSeries>())
{
    // The baseline starts as one zero per x value, so feed can write into it by point index.
    m_firstScanAmplitudes.assign(static_cast<std::size_t>(this->xValCount()), 0);
}

std::vector<std::int64_t> DeltaDataSource::firstScanAmplitudes() const
{
    std::lock_guard lock(m_mutex);
    return m_firstScanAmplitudes;
}

void DeltaDataSource::setupChart()
{
    // No zoom mode is named, so the chart keeps its own, and user interaction is off.
    ChartConventions::applyLook(
        *m_chart, shared_from_this(), { std::nullopt, chartkit::UserInteractionMode::None });
    // The texts are whole dB: finer automatic ticks would repeat them ("0, 0, 0" for a flat line).
    m_chart->cartesianSystem().yAxis().setMinimumAutomaticStep(1.0);
}

void DeltaDataSource::prepareSeries()
{
    m_series->setDataSource(shared_from_this());
    m_series->setBrush(chartkit::Brush(Qt::white));
    m_series->setLineThickness(0.7);
    m_chart->removeAllSeries();
    m_chart->addSeries(m_series);
}

void DeltaDataSource::resetChart()
{
    std::lock_guard lock(m_mutex);
    // After the first reset, levelAxis stops forcing -10 to 10 and lets the chart fit the deltas.
    SpectrumDataSource::resetChart();
    m_isFirstAppearance = false;
    m_isFirstScan = true;
}

void DeltaDataSource::prepareForNewScan(std::uint64_t startFreqHz, std::uint64_t newStopFreqHz,
    std::int64_t newXValCount, std::optional<std::uint64_t> pointSpacingHz)
{
    std::lock_guard lock(m_mutex);
    setScanRange(startFreqHz, newStopFreqHz, newXValCount, pointSpacingHz);
    // The baseline is resized to the new point count and zeroed before the chart reloads.
    m_firstScanAmplitudes.assign(static_cast<std::size_t>(xValCount()), 0);
    resetChart();
}

void DeltaDataSource::feed(std::span<const std::int64_t> a, std::int64_t s, std::int64_t e, Position position)
{
    streamChange([&] {
        // The sub-scan that ends the first scan is still stored as baseline, not charted. Deltas
        // start with the next sub-scan.
        if (m_isFirstScan) {
            addAmplitudesToFirstScan(a, s, e);
            if (endsScan(position))
                m_isFirstScan = false;
        } else {
            updateSeries(a, s, e);
        }
    });
}

void DeltaDataSource::addAmplitudesToFirstScan(
    std::span<const std::int64_t> a, std::int64_t s, std::int64_t e)
{
    // This is clipped against the baseline's length only, because nothing is drawn yet.
    const auto slot = ChartConventions::clampSlot(s, e, a.size(), m_firstScanAmplitudes.size());
    std::copy_n(a.begin() + static_cast<std::ptrdiff_t>(slot.amplitudeOffset), slot.count,
        m_firstScanAmplitudes.begin() + static_cast<std::ptrdiff_t>(slot.first));
}

void DeltaDataSource::updateSeries(std::span<const std::int64_t> a, std::int64_t s, std::int64_t e)
{
    // Bounded by the smaller of the line's points and the baseline, so setYValues never goes past
    // either. Example: 100 line points, a baseline of 120, s 90, e 110 and 20 amplitudes give
    // first 90 and count 10.
    const auto slot = ChartConventions::clampSlot(
        s, e, a.size(), std::min(m_linePointCount, m_firstScanAmplitudes.size()));
    if (slot.count == 0)
        return;
    m_scratch.resize(slot.count);
    for (std::size_t k = 0; k < slot.count; ++k) {
        // In doubles: no pair of readings can overflow.
        m_scratch[k] = static_cast<double>(a[slot.amplitudeOffset + k])
            - static_cast<double>(m_firstScanAmplitudes[slot.first + k]);
    }
    // Only the slot's points change; the rest of the line keeps its earlier values.
    m_series->setYValues(slot.first, m_scratch);
}

void DeltaDataSource::setDeltaSeriesPoints(std::optional<std::vector<chartkit::PointData>> points)
{
    std::lock_guard lock(m_mutex);
    m_deltaSeriesPoints = std::move(points);
}

std::vector<chartkit::PointData> DeltaDataSource::pointsForSeries(const chartkit::Series&)
{
    std::lock_guard lock(m_mutex);
    std::vector<chartkit::PointData> points;
    if (m_deltaSeriesPoints) {
        points.reserve(m_deltaSeriesPoints->size());
        for (const auto& p : *m_deltaSeriesPoints)
            points.push_back({ chartkit::PointState(p.state.x(), p.state.y(), 0.0), QString(), nullptr });
    } else {
        const std::vector<double> xs = gridXValues();
        points.reserve(xs.size());
        // Without report copies, the line is flat at 0 on the grid's x values until deltas arrive.
        for (const double x : xs)
            points.push_back({ chartkit::PointState(x, 0.0, 0.0), QString(), nullptr });
    }
    // updateSeries uses this count, so deltas never address points the line lacks.
    m_linePointCount = points.size();
    return points;
}

QString DeltaDataSource::nameForSeries(const chartkit::Series& series)
{
    // For example, a series with tag 3 is named "Series 3".
    return QStringLiteral("Series %1").arg(series.tag());
}

DeltaDataSource::LevelAxis DeltaDataSource::levelAxis() const
{
    // Fixed until the first delta is charted, then fitted by the chart.
    if (m_isFirstAppearance)
        return { -10.0, 10.0, 1.0, QStringLiteral("Delta Amplitude (dBm)") };
    // Null bounds and step let the chart fit the axis to the data.
    return { std::nullopt, std::nullopt, std::nullopt, QStringLiteral("Delta Amplitude (dBm)") };
}
