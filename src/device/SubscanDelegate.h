#pragma once

#include "device/RFEProperties.h"
#include "device/Subscan.h"

#include <cstdint>
#include <memory>

// What a device link calls on the shown mode. `setupCharts` arrives on the link's writing queue,
// `processSubscan` on its reading queue, `setRFEProperties` on the serial port's I/O thread (the
// serial link hands over the limits of the analyzer's first usable report as it arrives; on its
// reading queue when that report comes while a scan is read) or on the main thread (mode
// switch): implementations move every widget change to the main thread.
class SubscanDelegate {
public:
    virtual ~SubscanDelegate() = default;

    // Once per Start, before any sub-scan of it: the plan's start, the stop for the charts,
    // the sub-scan size, the number of sub-scans and the points per sub-scan.
    virtual void setupCharts(uint64_t startHz, uint64_t stopHz, uint64_t subscanSizeHz, int64_t totalSubscans,
        int64_t pointsPerSubscan)
        = 0;
    // Once per accepted sweep, in plan order (0, 1, ..., totalSubscans - 1, 0, ...).
    virtual void processSubscan(std::shared_ptr<const Subscan> subscan) = 0;
    virtual void setRFEProperties(const RFEProperties& properties) = 0;
};
