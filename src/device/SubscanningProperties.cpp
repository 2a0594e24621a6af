/*
 * Splits a requested range into a cycle of equal sub-scans, each step × (points + 1) wide. With a
 * zero RBW one sub-scan spans the range; otherwise calculateRequiredSubscans narrows the step to
 * fit the maximum span and the range, then fills the start and end tables, at most maxSubscans
 * entries. getFirstStartStop restarts the cycle, getNextStartStop advances it with wrap-around,
 * and entry clamps every lookup into the filled entries.
 */
#include "device/SubscanningProperties.h"

#include "settings/MHzConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr uint64_t kMaxU64 = std::numeric_limits<uint64_t>::max();

// A double rounded up and brought back to hertz; out-of-range values saturate instead of
// overflowing the conversion.
uint64_t ceilToU64(double value)
{
    // Zero, negatives and NaN fail this test and give 0.
    if (!(value > 0.0))
        return 0;
    const double up = std::ceil(value);
    // At or above 2^64 the cast would be undefined, so the maximum is returned.
    if (up >= 18446744073709551616.0)
        return kMaxU64;
    return static_cast<uint64_t>(up);
}

uint64_t ceilProduct(uint64_t a, uint64_t b)
{
    return ceilToU64(static_cast<double>(a) * static_cast<double>(b));
}

uint64_t saturatingAdd(uint64_t a, uint64_t b)
{
    return a > kMaxU64 - b ? kMaxU64 : a + b;
}

uint64_t saturatingMul(uint64_t a, uint64_t b)
{
    // b > max / a holds exactly when a × b needs more than 64 bits.
    if (a != 0 && b > kMaxU64 / a)
        return kMaxU64;
    return a * b;
}

uint64_t plusOne(uint64_t steps)
{
    return steps == kMaxU64 ? kMaxU64 : steps + 1;
}

} // namespace

SubscanningProperties::SubscanningProperties(uint64_t scanStartHz, uint64_t scanEndHz, uint64_t rbwHz,
    uint64_t maxSpanHz, uint64_t freqSpectrumSteps, uint64_t minFreqHz, uint64_t maxFreqHz)
    : scanStartHz_(scanStartHz)
    ,
    // A reversed request plans nothing beyond its start.
    scanEndHzActual_(std::max(scanStartHz, scanEndHz))
    , scanEndHzDesired_(scanEndHz)
    , maxSpanHz_(maxSpanHz)
    , stepSizeHz_(rbwHz)
    , pointsPerSubscan_(
          static_cast<int64_t>(std::min<uint64_t>(freqSpectrumSteps, std::numeric_limits<int64_t>::max())))
{
    if (rbwHz != 0) {
        requiredSubscans_ = calculateRequiredSubscans(freqSpectrumSteps, minFreqHz, maxFreqHz);
        return;
    }
    // The analyzer's own spacing: one sub-scan over the whole range.
    const uint64_t span = scanEndHzActual_ - scanStartHz_;
    requiredSubscans_ = 1;
    // E.g. 10 MHz over 112 steps gives 89285 Hz; zero steps count as one.
    stepSizeHz_ = std::max<uint64_t>(1, span / std::max<uint64_t>(1, freqSpectrumSteps));
    subscanSizeHz_ = span;
    subscanStartsHz_[0] = scanStartHz_;
    subscanEndsHz_[0] = scanEndHzActual_;
}

SubscanningProperties::Reduction SubscanningProperties::reduceStepByLoop(
    uint64_t spanHz, uint64_t stepSizeHz, uint64_t steps, uint64_t subscanSizeHz)
{
    uint64_t totalSteps = spanHz / stepSizeHz;
    // Lowers the step 1 Hz at a time until the span holds `steps` of them or it reaches 1 Hz.
    while (totalSteps < steps && stepSizeHz > 1) {
        --stepSizeHz;
        totalSteps = spanHz / stepSizeHz;
        subscanSizeHz = ceilProduct(stepSizeHz, plusOne(steps));
    }
    return { stepSizeHz, totalSteps, subscanSizeHz };
}

SubscanningProperties::Reduction SubscanningProperties::reduceStep(
    uint64_t spanHz, uint64_t stepSizeHz, uint64_t steps, uint64_t subscanSizeHz)
{
    uint64_t totalSteps = spanHz / stepSizeHz;
    // E.g. span 1 MHz, step 100 kHz, 112 steps: 10 < 112, so the step becomes 8928 Hz and the
    // sub-scan 1008864 Hz.
    if (totalSteps < steps && stepSizeHz > 1) {
        // span / s >= steps holds exactly for s <= span / steps: the largest such step is where
        // a one-hertz descent would stop.
        stepSizeHz = std::max<uint64_t>(1, spanHz / steps);
        totalSteps = spanHz / stepSizeHz;
        subscanSizeHz = ceilProduct(stepSizeHz, plusOne(steps));
    }
    return { stepSizeHz, totalSteps, subscanSizeHz };
}

uint64_t SubscanningProperties::calculateRequiredSubscans(
    uint64_t steps, uint64_t minFreqHz, uint64_t maxFreqHz)
{
    const uint64_t span = scanEndHzActual_ - scanStartHz_;
    const uint64_t intervals = plusOne(steps);

    // A sweep of `steps` points spans steps + 1 intervals; when that is wider than maxSpanHz, the
    // step is lowered to fit.
    subscanSizeHz_ = std::min(span, ceilProduct(stepSizeHz_, intervals));
    if (subscanSizeHz_ > maxSpanHz_) {
        stepSizeHz_ = std::max<uint64_t>(1, maxSpanHz_ / intervals);
        subscanSizeHz_ = ceilProduct(stepSizeHz_, intervals);
    }
    currentSubscanIndex_ = 0;

    const Reduction reduced = reduceStep(span, stepSizeHz_, steps, subscanSizeHz_);
    stepSizeHz_ = reduced.stepSizeHz;
    totalSteps_ = reduced.totalSteps;
    subscanSizeHz_ = reduced.subscanSizeHz;

    if (subscanSizeHz_ >= span || span - subscanSizeHz_ <= stepSizeHz_) {
        // One sweep covers the range, give or take one step.
        subscanSizeHz_ = span;
        subscanStartsHz_[0] = scanStartHz_;
        subscanEndsHz_[0] = scanEndHzActual_;
        totalSteps_ = span / stepSizeHz_;
        return 1;
    }

    // E.g. 100 MHz at 100 kHz with 112 points: 11.3 MHz sub-scans, ceil(8.85) = 9 of them.
    const double needed = std::ceil(static_cast<double>(span) / static_cast<double>(subscanSizeHz_));
    // Capped so the loop stays inside the fixed tables; a capped plan ends short of the requested
    // stop.
    const uint64_t count = needed >= static_cast<double>(maxSubscans)
        ? static_cast<uint64_t>(maxSubscans)
        : std::max<uint64_t>(1, static_cast<uint64_t>(needed));
    // In the example 100 + 9 × 11.3 = 201.7 MHz, past the requested 200.
    scanEndHzActual_ = saturatingAdd(scanStartHz_, saturatingMul(subscanSizeHz_, count));
    totalSteps_ = (scanEndHzActual_ - scanStartHz_) / stepSizeHz_;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t start
            = std::max(saturatingAdd(scanStartHz_, saturatingMul(i, subscanSizeHz_)), minFreqHz);
        const uint64_t end = std::min(saturatingAdd(start, subscanSizeHz_), maxFreqHz);
        subscanStartsHz_[i] = start;
        subscanEndsHz_[i] = end;
    }
    return count;
}

SubscanningProperties::StartStop SubscanningProperties::entry(int64_t index) const
{
    // Only min(requiredSubscans, maxSubscans) entries are filled; indices are clamped into them.
    const int64_t last = static_cast<int64_t>(std::min<uint64_t>(requiredSubscans_, maxSubscans)) - 1;
    const auto i = static_cast<size_t>(std::clamp<int64_t>(index, 0, std::max<int64_t>(0, last)));
    return { subscanStartsHz_[i], subscanEndsHz_[i] };
}

SubscanningProperties::StartStop SubscanningProperties::getFirstStartStop()
{
    currentSubscanIndex_ = 0;
    return entry(0);
}

SubscanningProperties::StartStop SubscanningProperties::getNextStartStop()
{
    const int64_t index = currentSubscanIndex_.load();
    // With 9 sub-scans, index 8 is followed by 0.
    const int64_t next = index + 1 < static_cast<int64_t>(requiredSubscans_) ? index + 1 : 0;
    currentSubscanIndex_ = next;
    return entry(next);
}

uint64_t SubscanningProperties::getCurrentStartFreqHz() const
{
    return entry(currentSubscanIndex_.load()).first;
}

double SubscanningProperties::getCurrentStartFreqMHz() const
{
    return MHzConversion::hzToMHz(getCurrentStartFreqHz());
}

uint64_t SubscanningProperties::chartStopHz() const
{
    // A capped plan can end before the requested stop.
    const uint64_t stop = std::min(scanEndHzDesired_, scanEndHzActual_);
    if (pointsPerSubscan_ <= 0)
        return stop;
    const uint64_t chartStep = subscanSizeHz_ / static_cast<uint64_t>(pointsPerSubscan_);
    if (chartStep == 0)
        return stop;
    // The grid gets (stop - start) / chartStep points; the sub-scans deliver
    // requiredSubscans × pointsPerSubscan of them.
    const unsigned __int128 deliverable = static_cast<unsigned __int128>(requiredSubscans_)
            * static_cast<uint64_t>(pointsPerSubscan_) * chartStep
        + (chartStep - 1);
    // The chartStep - 1 makes (limit - start) / chartStep exactly requiredSubscans ×
    // pointsPerSubscan. E.g. 11.3 MHz / 112 gives 100892 Hz, so limit ≈ 201.8 MHz and the 200 MHz
    // stop stands.
    const unsigned __int128 limit = static_cast<unsigned __int128>(scanStartHz_) + deliverable;
    return limit < stop ? static_cast<uint64_t>(limit) : stop;
}
