#pragma once

#include "device/ScanProperties.h"
#include "support/RecordingSubscanDelegate.h"

// A mode as far as the device link is concerned: records every call and stitches the
// sub-scans into a scan record, as the real modes' chart managers do.
class ScanRecordingMode : public RecordingSubscanDelegate {
public:
    void setupCharts(uint64_t startHz, uint64_t stopHz, uint64_t subscanSizeHz, int64_t totalSubscans,
        int64_t pointsPerSubscan) override
    {
        RecordingSubscanDelegate::setupCharts(
            startHz, stopHz, subscanSizeHz, totalSubscans, pointsPerSubscan);
        std::lock_guard lock(mutex_);
        scan_ = std::make_shared<ScanProperties>(
            startHz, stopHz, subscanSizeHz, pointsPerSubscan, totalSubscans);
        completeScans_ = 0;
    }
    void processSubscan(std::shared_ptr<const Subscan> subscan) override
    {
        RecordingSubscanDelegate::processSubscan(subscan);
        std::lock_guard lock(mutex_);
        if (!scan_)
            return;
        scan_->addSubscan(subscan);
        if (subscan->index() == scan_->subscanCount() - 1
            && static_cast<int64_t>(scan_->snapshot().amplitudes->size()) == scan_->pointCount())
            ++completeScans_;
    }
    std::shared_ptr<ScanProperties> scan() const
    {
        std::lock_guard lock(mutex_);
        return scan_;
    }
    int completeScans() const
    {
        std::lock_guard lock(mutex_);
        return completeScans_;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<ScanProperties> scan_;
    int completeScans_ = 0;
};
