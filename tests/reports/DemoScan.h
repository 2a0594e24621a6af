#pragma once

#include "device/DemoRFExplorer.h"
#include "device/Subscan.h"
#include "support/DeviceTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace reportstest {

// Sub-scans of the demo analyzer: the bundled trace with the analyzer's noise, drawn without its
// timer so that a test takes as many as it wants at once.
class DemoScan {
public:
    DemoScan(std::int64_t subscans, std::int64_t pointsPerSubscan)
        : m_subscans(subscans)
    {
        m_demo.start(subscans, pointsPerSubscan);
        m_loaded = waitUntil([&] {
            const auto sweep = m_demo.makeSweep(0);
            // Noise alone stays within 6 dB of the floor; the trace's peaks reach far above it.
            return std::any_of(sweep.begin(), sweep.end(), [](std::int64_t v) { return v > -100; });
        });
    }

    bool loaded() const { return m_loaded; }

    std::shared_ptr<const Subscan> subscan(std::int64_t index)
    {
        return std::make_shared<const Subscan>(m_demo.makeSweep(index), index, m_subscans, 0, 0);
    }

private:
    DemoRFExplorer m_demo;
    std::int64_t m_subscans;
    bool m_loaded = false;
};

} // namespace reportstest
