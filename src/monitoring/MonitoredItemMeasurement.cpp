#include "monitoring/MonitoredItemMeasurement.h"

#include "device/ScanProperties.h"

#include <algorithm>
#include <limits>

MonitoredItemMeasurement::MonitoredItemMeasurement(const ScanProperties& scan)
    : MonitoredItemMeasurement(scan.startFreqHz(), scan.stopFreqHz(), scan.stepSizeHz(),
        scan.scanFrequencies(), *scan.snapshot().amplitudes)
{
}

MonitoredItemMeasurement::MonitoredItemMeasurement(std::uint64_t startFreqHz, std::uint64_t stopFreqHz,
    std::uint64_t stepSizeHz, std::span<const std::uint64_t> frequencies, std::vector<std::int64_t> amplitudes)
    : m_startFreqHz(startFreqHz)
    , m_stopFreqHz(stopFreqHz)
    , m_stepSizeHz(stepSizeHz)
    , m_frequencies(frequencies)
    , m_amplitudes(std::move(amplitudes))
{
}

std::int64_t MonitoredItemMeasurement::amplitudeAtFrequency(std::uint64_t frequencyHz) const
{
    if (!inScan(frequencyHz))
        return kNoReadingDbm;
    const std::uint64_t w = std::max(m_stepSizeHz, kMinimumWindowHz) / 2;
    // Saturating: an item within half a step of 0 Hz must not wrap to the top of the range.
    const std::uint64_t from = frequencyHz > w ? frequencyHz - w : 0;
    const std::uint64_t to
        = frequencyHz > std::numeric_limits<std::uint64_t>::max() - w ? std::numeric_limits<std::uint64_t>::max()
                                                                       : frequencyHz + w;
    return strongestBetween(from, to);
}

std::int64_t MonitoredItemMeasurement::amplitudeInBand(std::uint64_t bandStartHz, std::uint64_t bandStopHz) const
{
    if (!inScan(bandStartHz) || !inScan(bandStopHz))
        return kNoReadingDbm;
    return strongestBetween(bandStartHz, bandStopHz);
}

std::int64_t MonitoredItemMeasurement::strongestBetween(std::uint64_t fromHz, std::uint64_t toHz) const
{
    // The grid ascends, so the first point at or above a frequency is its lower bound.
    const auto first = std::lower_bound(m_frequencies.begin(), m_frequencies.end(), fromHz);
    if (first == m_frequencies.end())
        return kNoReadingDbm;
    const auto last = std::lower_bound(first, m_frequencies.end(), toHz);
    const auto i = static_cast<std::size_t>(first - m_frequencies.begin());
    std::size_t j = 0;
    if (last == m_frequencies.end()) {
        // The grid ends one step short of the scan's stop: a window reaching past its last point
        // ends there, and every point from i on lies inside it, even when that is one point.
        j = m_frequencies.size() - 1;
    } else if (first < last) {
        j = static_cast<std::size_t>(last - m_frequencies.begin());
    } else {
        return kNoReadingDbm;
    }
    // A stitched scan can fall short of the grid (missed sub-scans): a window reaching past its
    // end has no reading rather than reading beyond it.
    if (j >= m_amplitudes.size())
        return kNoReadingDbm;
    return *std::max_element(m_amplitudes.begin() + static_cast<std::ptrdiff_t>(i),
        m_amplitudes.begin() + static_cast<std::ptrdiff_t>(j) + 1);
}
