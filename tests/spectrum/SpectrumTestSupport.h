/*
 * Helpers that turn amplitude lists and chart series into plain vectors of double, so that
 * expected and charted levels compare directly with EXPECT_EQ.
 */
#pragma once

#include "device/ScanProperties.h"
#include "device/Subscan.h"
#include "platform/chartkit/PointSeries.h"
#include "support/ScanTestSupport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace spectrumtest {

using scantest::flat;
using scantest::processEventsUntil;
using scantest::scanOf;
using scantest::subscan;

// Amplitudes base, base + 1, ... (wrapping below 0 dBm), so that every slot is recognisable.
inline std::vector<std::int64_t> ramp(std::size_t count, std::int64_t base)
{
    std::vector<std::int64_t> a(count);
    // Repeats every 100 slots: count 250 with base -110 gives -110..-11 twice, then -110..-61.
    for (std::size_t i = 0; i < count; ++i)
        a[i] = base + static_cast<std::int64_t>(i % 100);
    return a;
}

// The y of each point state, in the series' own order.
inline std::vector<double> ys(const chartkit::PointSeries& series)
{
    std::vector<double> out;
    for (const auto& s : series.states())
        out.push_back(s.y());
    return out;
}

// Widens int64 amplitudes to double for comparison with the series overload.
inline std::vector<double> ys(const std::vector<std::int64_t>& values)
{
    return std::vector<double>(values.begin(), values.end());
}

} // namespace spectrumtest
