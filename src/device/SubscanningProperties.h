#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <utility>

// The plan of one scan: the requested range split into equal sub-scans of the analyzer's points
// per sweep at the requested spacing, and the sub-scan the device link is on (cycling).
class SubscanningProperties {
public:
    static constexpr int64_t maxSubscans = 500;
    using StartStop = std::pair<uint64_t, uint64_t>;

    SubscanningProperties(uint64_t scanStartHz, uint64_t scanEndHz, uint64_t rbwHz, uint64_t maxSpanHz,
        uint64_t freqSpectrumSteps, uint64_t minFreqHz, uint64_t maxFreqHz);

    StartStop getFirstStartStop();
    StartStop getNextStartStop();
    uint64_t getCurrentStartFreqHz() const;
    // The start of the sub-scan at `index` (held within the plan).
    uint64_t startFreqHz(int64_t index) const { return entry(index).first; }
    double getCurrentStartFreqMHz() const;

    // The stop to hand to the charts with the plan: the requested stop, but never past the end
    // the sub-scans reach, and never so far that the sub-scans cannot fill every point of the
    // chart grid (which would keep a scan from ever completing).
    uint64_t chartStopHz() const;

    int64_t currentSubscanIndex() const { return currentSubscanIndex_.load(); }
    const std::array<uint64_t, maxSubscans>& subscanStartsHz() const { return subscanStartsHz_; }
    const std::array<uint64_t, maxSubscans>& subscanEndsHz() const { return subscanEndsHz_; }
    uint64_t scanStartHz() const { return scanStartHz_; }
    uint64_t scanEndHzActual() const { return scanEndHzActual_; }
    uint64_t scanEndHzDesired() const { return scanEndHzDesired_; }
    uint64_t maxSpanHz() const { return maxSpanHz_; }
    uint64_t requiredSubscans() const { return requiredSubscans_; }
    uint64_t stepSizeHz() const { return stepSizeHz_; }
    uint64_t subscanSizeHz() const { return subscanSizeHz_; }
    uint64_t totalSteps() const { return totalSteps_; }
    int64_t pointsPerSubscan() const { return pointsPerSubscan_; }

    // The reduction of an oversized step, one hertz at a time, as first described; kept beside its
    // closed form so the two can be compared. Returns the new (step, totalSteps, subscanSize), or
    // the inputs unchanged when no reduction is needed.
    struct Reduction {
        uint64_t stepSizeHz;
        uint64_t totalSteps;
        uint64_t subscanSizeHz;
        bool operator==(const Reduction&) const = default;
    };
    static Reduction reduceStepByLoop(
        uint64_t spanHz, uint64_t stepSizeHz, uint64_t steps, uint64_t subscanSizeHz);
    static Reduction reduceStep(uint64_t spanHz, uint64_t stepSizeHz, uint64_t steps, uint64_t subscanSizeHz);

private:
    uint64_t calculateRequiredSubscans(uint64_t steps, uint64_t minFreqHz, uint64_t maxFreqHz);
    StartStop entry(int64_t index) const;

    std::atomic<int64_t> currentSubscanIndex_ { 0 };
    std::array<uint64_t, maxSubscans> subscanStartsHz_ {};
    std::array<uint64_t, maxSubscans> subscanEndsHz_ {};
    uint64_t scanStartHz_;
    uint64_t scanEndHzActual_;
    uint64_t scanEndHzDesired_;
    uint64_t maxSpanHz_;
    uint64_t requiredSubscans_ = 0;
    uint64_t stepSizeHz_;
    uint64_t subscanSizeHz_ = 0;
    uint64_t totalSteps_ = 0;
    int64_t pointsPerSubscan_;
};
