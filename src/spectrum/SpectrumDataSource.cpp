#include "spectrum/SpectrumDataSource.h"

#include "spectrum/ChartConventions.h"

#include <algorithm>

SpectrumDataSource::SpectrumDataSource(std::shared_ptr<chartkit::Chart> chart, std::uint64_t startFreqHz,
    std::uint64_t stopFreqHz, std::int64_t xValCount)
    : m_chart(chart ? std::move(chart) : chartkit::Chart::create())
    , m_startFreqHz(startFreqHz)
    , m_stopFreqHz(stopFreqHz)
    , m_xValCount(std::max<std::int64_t>(xValCount, 0))
{
}

double SpectrumDataSource::startFreqMHz() const
{
    return ChartConventions::wholeMegahertz(m_startFreqHz);
}

double SpectrumDataSource::stopFreqMHz() const
{
    return ChartConventions::wholeMegahertz(m_stopFreqHz);
}

void SpectrumDataSource::resetChart()
{
    std::lock_guard lock(m_mutex);
    m_chart->updateData();
}

void SpectrumDataSource::setScanRange(
    std::uint64_t startFreqHz, std::uint64_t stopFreqHz, std::int64_t xValCount)
{
    m_startFreqHz = startFreqHz;
    m_stopFreqHz = stopFreqHz;
    m_xValCount = std::max<std::int64_t>(xValCount, 0);
}

std::vector<double> SpectrumDataSource::gridXValues() const
{
    const std::int64_t n = m_xValCount;
    const double start = startFreqMHz();
    const double stop = stopFreqMHz();
    std::vector<double> xs;
    xs.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
        xs.push_back(ChartConventions::gridX(i, n, start, stop));
    return xs;
}
