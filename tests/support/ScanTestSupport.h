#pragma once

#include "device/ScanProperties.h"
#include "device/Subscan.h"
#include "support/DeviceTestSupport.h"

#include <cstdint>
#include <memory>
#include <vector>

// Sub-scans and scan records built by hand, for tests of anything that charts sub-scans.
namespace scantest {

inline std::shared_ptr<const Subscan> subscan(
    std::vector<std::int64_t> amplitudes, std::int64_t index, std::int64_t total = 1)
{
    return std::make_shared<const Subscan>(std::move(amplitudes), index, total, 0, 0);
}

inline std::vector<std::int64_t> flat(std::size_t count, std::int64_t dbm)
{
    return std::vector<std::int64_t>(count, dbm);
}

// A scan record over [startHz, startHz + points × stepHz + stepHz / 2) whose sub-scans hold
// pointsPerSubscan points each, so that the point count is exactly `points`.
inline std::shared_ptr<ScanProperties> scanOf(std::int64_t points, std::int64_t pointsPerSubscan,
    std::int64_t subscanCount, std::uint64_t startHz = 100'000'000, std::uint64_t stepHz = 100'000)
{
    const std::uint64_t subscanSize = stepHz * static_cast<std::uint64_t>(pointsPerSubscan);
    const std::uint64_t stop = startHz + static_cast<std::uint64_t>(points) * stepHz + stepHz / 2;
    return std::make_shared<ScanProperties>(startHz, stop, subscanSize, pointsPerSubscan, subscanCount);
}

// Runs posted events until `done` holds or a bounded time has passed.
template <typename F> bool processEventsUntil(F done, int maxMs = 3000)
{
    return waitUntil(done, maxMs);
}

} // namespace scantest
