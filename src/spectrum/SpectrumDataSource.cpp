/*
 * Keeps the scan's frequency range, point count and point spacing in atomics, and answers the
 * chart kit's axis questions from them. Each axis callback sends the X axis to the frequency
 * methods here and any other axis to the subclass's levelAxis and levelText. setScanRange replaces
 * all four values together. pointFrequencyMHz and gridXValues then place point i at start plus i
 * times the spacing.
 */
#include "spectrum/SpectrumDataSource.h"

#include "modes/ChartConventions.h"
#include "settings/MHzConversion.h"

#include <algorithm>

namespace {

// Picks the hertz between points. A given positive spacing wins; otherwise the range is split
// evenly, so point 0 sits on the start and the last point on the stop. For example, 2,400,000,000
// to 2,500,000,000 Hz over 101 points gives 1,000,000 Hz. A count of zero, one or below gives 0,
// which puts every point at the start.
double spacingOf(std::uint64_t startHz, std::uint64_t stopHz, std::int64_t count,
    std::optional<std::uint64_t> pointSpacingHz)
{
    if (pointSpacingHz && *pointSpacingHz > 0)
        return static_cast<double>(*pointSpacingHz);
    if (count <= 1)
        return 0.0;
    return (static_cast<double>(stopHz) - static_cast<double>(startHz)) / static_cast<double>(count - 1);
}

} // namespace

// The spacing is taken from the raw count, since spacingOf already maps counts below 2 to 0. Here
// it is always the even spacing; a scan's own spacing arrives only through setScanRange.
SpectrumDataSource::SpectrumDataSource(std::shared_ptr<chartkit::Chart> chart, std::uint64_t startFreqHz,
    std::uint64_t stopFreqHz, std::int64_t xValCount)
    : ChartDataSource(std::move(chart))
    , m_startFreqHz(startFreqHz)
    , m_stopFreqHz(stopFreqHz)
    , m_xValCount(std::max<std::int64_t>(xValCount, 0))
    , m_pointSpacingHz(spacingOf(startFreqHz, stopFreqHz, xValCount, std::nullopt))
{
}

std::optional<double> SpectrumDataSource::minimumForAxis(const chartkit::ValueAxis& axis)
{
    return axis.kind() == chartkit::AxisKind::X ? startFreqMHz() : levelAxis().minimum;
}

std::optional<double> SpectrumDataSource::maximumForAxis(const chartkit::ValueAxis& axis)
{
    return axis.kind() == chartkit::AxisKind::X ? stopFreqMHz() : levelAxis().maximum;
}

std::optional<double> SpectrumDataSource::stepForAxis(const chartkit::ValueAxis& axis)
{
    return axis.kind() == chartkit::AxisKind::X ? frequencyAxisStep() : levelAxis().step;
}

std::optional<QString> SpectrumDataSource::nameForAxis(const chartkit::ValueAxis& axis)
{
    return axis.kind() == chartkit::AxisKind::X ? QStringLiteral("Frequency (MHz)") : levelAxis().name;
}

std::optional<QString> SpectrumDataSource::textForValue(double value, const chartkit::ValueAxis& axis)
{
    return axis.kind() == chartkit::AxisKind::X ? frequencyTickText(value) : levelText(value);
}

QString SpectrumDataSource::levelText(double value) const
{
    return ChartConventions::wholeNumberText(value);
}

double SpectrumDataSource::startFreqMHz() const
{
    return MHzConversion::hzToMHz(m_startFreqHz.load());
}

double SpectrumDataSource::stopFreqMHz() const
{
    return MHzConversion::hzToMHz(m_stopFreqHz.load());
}

double SpectrumDataSource::frequencyAxisStep() const
{
    // The span in whole hertz first: the difference of the two quotients would carry their
    // rounding (2401.5 to 2495.7 MHz would not give 5.8875).
    const std::uint64_t start = m_startFreqHz;
    const std::uint64_t stop = m_stopFreqHz;
    // A stop at or below the start yields 0, rather than letting the unsigned difference wrap.
    return stop > start ? MHzConversion::hzToMHz(stop - start) * 0.0625 : 0.0;
}

double SpectrumDataSource::pointFrequencyMHz(std::int64_t index) const
{
    return MHzConversion::hzToMHz(
        static_cast<double>(m_startFreqHz.load()) + static_cast<double>(index) * m_pointSpacingHz.load());
}

QString SpectrumDataSource::frequencyTickText(double mhz) const
{
    return ChartConventions::frequencyTickText(mhz, frequencyAxisStep(), startFreqMHz(), MHzConversion::hzToMHz(m_pointSpacingHz.load()));
}

void SpectrumDataSource::setScanRange(std::uint64_t startFreqHz, std::uint64_t stopFreqHz,
    std::int64_t xValCount, std::optional<std::uint64_t> pointSpacingHz)
{
    m_startFreqHz = startFreqHz;
    m_stopFreqHz = stopFreqHz;
    m_xValCount = std::max<std::int64_t>(xValCount, 0);
    m_pointSpacingHz = spacingOf(startFreqHz, stopFreqHz, xValCount, pointSpacingHz);
}

std::vector<double> SpectrumDataSource::gridXValues() const
{
    // The count is never negative, because both writers clamp it, so a count of 0 simply returns
    // an empty vector.
    const std::int64_t n = m_xValCount;
    std::vector<double> xs;
    xs.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
        xs.push_back(pointFrequencyMHz(i));
    return xs;
}
