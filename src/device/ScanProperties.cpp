#include "device/ScanProperties.h"

#include "settings/MHzConversion.h"

#include <algorithm>

namespace {

uint64_t stepFor(uint64_t subscanSizeHz, int64_t pointsPerSubscan)
{
    if (pointsPerSubscan <= 0)
        return 0;
    return subscanSizeHz / static_cast<uint64_t>(pointsPerSubscan);
}

int64_t pointCountFor(uint64_t startHz, uint64_t stopHz, uint64_t stepHz)
{
    // A zero step or a reversed range has no grid at all.
    if (stepHz == 0 || stopHz < startHz)
        return 0;
    return static_cast<int64_t>((stopHz - startHz) / stepHz);
}

std::vector<uint64_t> gridFor(uint64_t startHz, uint64_t stepHz, int64_t pointCount)
{
    std::vector<uint64_t> frequencies;
    frequencies.reserve(static_cast<size_t>(pointCount));
    for (int64_t i = 0; i < pointCount; ++i)
        frequencies.push_back(startHz + static_cast<uint64_t>(i) * stepHz);
    return frequencies;
}

} // namespace

ScanProperties::ScanProperties(uint64_t startFreqHz, uint64_t stopFreqHz, uint64_t subscanSizeHz,
    int64_t pointsPerSubscan, int64_t subscanCount)
    : startFreqHz_(startFreqHz)
    , stopFreqHz_(stopFreqHz)
    , stepSizeHz_(stepFor(subscanSizeHz, pointsPerSubscan))
    , pointsPerSubscan_(pointsPerSubscan)
    , subscanCount_(subscanCount)
    , pointCount_(pointCountFor(startFreqHz, stopFreqHz, stepSizeHz_))
    , scanFrequencies_(gridFor(startFreqHz, stepSizeHz_, pointCount_))
    , scanAmplitudes_(std::make_shared<const std::vector<int64_t>>())
    , maxScanAmplitudes_(std::make_shared<const std::vector<int64_t>>(static_cast<size_t>(pointCount_), kNoReadingDbm))
{
}

ScanProperties::Snapshot ScanProperties::snapshot() const
{
    std::lock_guard lock(mutex_);
    return { scanAmplitudes_, maxScanAmplitudes_, subscans_.size() };
}

void ScanProperties::addSubscan(std::shared_ptr<const Subscan> subscan)
{
    if (!subscan)
        return;
    std::lock_guard lock(mutex_);
    const bool isLast = subscan->index() == subscanCount_ - 1;
    subscans_.push_back(std::move(subscan));
    if (isLast) {
        combineSubscansIntoScan();
        subscans_.clear();
    }
}

void ScanProperties::combineSubscansIntoScan()
{
    auto stitched = std::make_shared<std::vector<int64_t>>();
    // Room for the whole scan at once: grown by doubling, a first scan of a million points would
    // take and copy twice the memory.
    stitched->reserve(static_cast<size_t>(pointCount_));
    for (const auto& subscan : subscans_) {
        const auto& amplitudes = subscan->amplitudes();
        if (subscan->index() == subscanCount_ - 1) {
            // The last sub-scan only fills the points the scan still lacks.
            const int64_t own = static_cast<int64_t>(amplitudes.size());
            // 128 bits: index × points may not fit in 64.
            const __int128 lacking = static_cast<__int128>(pointCount_)
                - static_cast<__int128>(subscan->index()) * pointsPerSubscan_;
            const int64_t wanted = lacking <= 0 ? 0 : (lacking > own ? own : static_cast<int64_t>(lacking));
            stitched->insert(stitched->end(), amplitudes.begin(), amplitudes.begin() + wanted);
        } else {
            stitched->insert(stitched->end(), amplitudes.begin(), amplitudes.end());
        }
    }
    scanAmplitudes_ = stitched;
    if (stitched->size() != maxScanAmplitudes_->size())
        return;
    // A new array, as for the scan: a snapshot taken before keeps the hold it had.
    auto hold = std::make_shared<std::vector<int64_t>>(stitched->size());
    for (size_t i = 0; i < stitched->size(); ++i)
        (*hold)[i] = std::max((*maxScanAmplitudes_)[i], (*stitched)[i]);
    maxScanAmplitudes_ = std::move(hold);
}

std::vector<double> ScanProperties::scanFrequenciesMHz() const
{
    std::vector<double> mhz;
    mhz.reserve(scanFrequencies_.size());
    for (const uint64_t hz : scanFrequencies_)
        mhz.push_back(MHzConversion::hzToMHz(hz));
    return mhz;
}
