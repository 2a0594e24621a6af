#pragma once

#include "device/Subscan.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// One full scan as a mode sees it: the frequency grid of the requested range, the sub-scans
// received since the last stitch, the last stitched scan and the maximum hold.
//
// Fed from a device link's reading queue while the main thread may read it for exports and
// reports, so the changing arrays live behind a mutex and every read hands out a copy, or a
// stitched scan that never changes (the next stitch makes a new one).
class ScanProperties {
public:
    static constexpr int64_t kNoReadingDbm = -120;

    ScanProperties(uint64_t startFreqHz, uint64_t stopFreqHz, uint64_t subscanSizeHz,
        int64_t pointsPerSubscan, int64_t subscanCount);

    uint64_t startFreqHz() const { return startFreqHz_; }
    uint64_t stopFreqHz() const { return stopFreqHz_; }
    uint64_t stepSizeHz() const { return stepSizeHz_; }
    int64_t pointsPerSubscan() const { return pointsPerSubscan_; }
    int64_t subscanCount() const { return subscanCount_; }
    int64_t pointCount() const { return pointCount_; }
    std::vector<int64_t> scanAmplitudes() const;
    // The same without a copy.
    std::shared_ptr<const std::vector<int64_t>> stitchedScan() const;
    std::vector<int64_t> maxScanAmplitudes() const;
    std::vector<std::shared_ptr<const Subscan>> subscans() const;
    const std::vector<uint64_t>& scanFrequencies() const { return scanFrequencies_; }
    // The same in megahertz (exact quotients), as the trace exports and log headers list them.
    std::vector<double> scanFrequenciesMHz() const;

    // Appends the sub-scan; the last sub-scan of a scan stitches the list into a scan.
    void addSubscan(std::shared_ptr<const Subscan> subscan);

private:
    void combineSubscansIntoScan();

    const uint64_t startFreqHz_;
    const uint64_t stopFreqHz_;
    const uint64_t stepSizeHz_;
    const int64_t pointsPerSubscan_;
    const int64_t subscanCount_;
    const int64_t pointCount_;
    const std::vector<uint64_t> scanFrequencies_;

    mutable std::mutex mutex_;
    std::shared_ptr<const std::vector<int64_t>> scanAmplitudes_;
    std::vector<int64_t> maxScanAmplitudes_;
    std::vector<std::shared_ptr<const Subscan>> subscans_;
};
