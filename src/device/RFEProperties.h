#pragma once

#include <cstdint>
#include <optional>

class RFEConfiguration;

// The analyzer's limits, as the modes check their inputs against them.
class RFEProperties {
public:
    static constexpr uint64_t kMinimumSpanHz = 2000000;
    // A 250-byte sweep packet holds at most 246 amplitudes.
    static constexpr uint64_t kMaximumPointsPerScan = 246;

    RFEProperties(uint64_t minFreqHz, uint64_t maxFreqHz, uint64_t minSpanHz, uint64_t maxSpanHz,
        int64_t pointsPerScan);

    // The limits a parsed report describes, or nothing when they are not usable (not finite,
    // negative, an empty frequency range, no span, or a point count no sweep packet can carry).
    static std::optional<RFEProperties> fromConfiguration(const RFEConfiguration& configuration);

    // The fixed limits of the demo analyzer.
    static RFEProperties demo();

    uint64_t minimumFrequencyHz;
    uint64_t maximumFrequencyHz;
    uint64_t minimumSpanHz;
    uint64_t maximumSpanHz;
    int64_t pointsPerScan;

    bool operator==(const RFEProperties&) const = default;
};
