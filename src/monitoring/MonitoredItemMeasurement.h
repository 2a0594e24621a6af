#pragma once

#include <cstdint>
#include <span>
#include <vector>

class ScanProperties;

// Reads the monitored items off one complete scan: the strongest amplitude within a frequency's
// window or a band, −120 (no reading) wherever the scan does not cover it.
class MonitoredItemMeasurement {
public:
    static constexpr std::int64_t kNoReadingDbm = -120;
    static constexpr std::uint64_t kMinimumWindowHz = 1875;

    // Takes the scan's last stitched amplitudes (a copy) and refers to its frequency grid: the
    // scan must outlive the measurement.
    explicit MonitoredItemMeasurement(const ScanProperties& scan);
    // `frequencies` must outlive the measurement.
    MonitoredItemMeasurement(std::uint64_t startFreqHz, std::uint64_t stopFreqHz, std::uint64_t stepSizeHz,
        std::span<const std::uint64_t> frequencies, std::vector<std::int64_t> amplitudes);

    // The points from the first at or above f − w through the first at or above f + w (the last
    // point when none is), with w = max(step, 1875) ÷ 2.
    std::int64_t amplitudeAtFrequency(std::uint64_t frequencyHz) const;
    // The points from the first at or above the start through the first at or above the stop (the
    // last point when none is); the band must lie wholly inside the scan.
    std::int64_t amplitudeInBand(std::uint64_t bandStartHz, std::uint64_t bandStopHz) const;

private:
    std::int64_t strongestBetween(std::uint64_t fromHz, std::uint64_t toHz) const;
    bool inScan(std::uint64_t hz) const { return hz >= m_startFreqHz && hz <= m_stopFreqHz; }

    std::uint64_t m_startFreqHz;
    std::uint64_t m_stopFreqHz;
    std::uint64_t m_stepSizeHz;
    std::span<const std::uint64_t> m_frequencies;
    std::vector<std::int64_t> m_amplitudes;
};
