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
// reports, so the changing state lives behind a mutex and is read as one snapshot: arrays that
// never change (the next stitch makes new ones).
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
    // One moment of the scan: the last stitched scan (empty before the first), the maximum hold
    // of every stitched scan (kNoReadingDbm at each point before the first), and how many
    // sub-scans arrived since the last stitch.
    struct Snapshot {
        std::shared_ptr<const std::vector<int64_t>> amplitudes;
        std::shared_ptr<const std::vector<int64_t>> maxAmplitudes;
        std::size_t pendingSubscans = 0;
    };
    Snapshot snapshot() const;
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
    std::shared_ptr<const std::vector<int64_t>> maxScanAmplitudes_;
    std::vector<std::shared_ptr<const Subscan>> subscans_;
};
