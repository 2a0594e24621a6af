// Any request the planner may be handed: the plan has 1 to 500 sub-scans and a step of at least
// 1 Hz, cycles within its tables, and (for the analyzer's point counts) its sub-scans stitch
// into complete scans of the record built from it.
#include "device/ScanProperties.h"
#include "device/SubscanningProperties.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

uint64_t take(const uint8_t*& data, size_t& size)
{
    uint64_t value = 0;
    const size_t n = std::min<size_t>(size, sizeof value);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A mode byte narrows the values to the scales real requests use, so that the interesting
    // plans (several sub-scans, limit cuts) are found, while mode 0 passes them raw.
    const uint8_t mode = size > 0 ? data[0] : 0;
    if (size > 0) {
        ++data;
        --size;
    }
    uint64_t start = take(data, size);
    uint64_t stop = take(data, size);
    uint64_t rbw = take(data, size);
    uint64_t maxSpan = take(data, size);
    uint64_t steps = take(data, size);
    uint64_t minFreq = take(data, size);
    uint64_t maxFreq = take(data, size);
    if (mode % 2 == 1) {
        start %= 10000000000ULL;
        stop %= 10000000000ULL;
        rbw %= 2000000;
        maxSpan %= 1000000000;
        steps %= 247;
        minFreq %= 10000000000ULL;
        maxFreq %= 100000000000ULL;
    }

    SubscanningProperties plan(start, stop, rbw, maxSpan, steps, minFreq, maxFreq);
    const uint64_t n = plan.requiredSubscans();
    if (n < 1 || n > 500 || plan.stepSizeHz() < 1)
        std::abort();
    plan.getFirstStartStop();
    for (uint64_t i = 0; i <= n; ++i) {
        plan.getNextStartStop();
        if (plan.currentSubscanIndex() < 0 || static_cast<uint64_t>(plan.currentSubscanIndex()) >= n)
            std::abort();
    }

    const int64_t points = plan.pointsPerSubscan();
    if (points < 1 || points > 246 || plan.chartStopHz() > (1ULL << 53))
        return 0;
    ScanProperties scan(
        plan.scanStartHz(), plan.chartStopHz(), plan.subscanSizeHz(), points, static_cast<int64_t>(n));
    if (scan.pointCount() > static_cast<int64_t>(n) * points)
        std::abort();
    for (uint64_t i = 0; i < n; ++i)
        scan.addSubscan(std::make_shared<Subscan>(std::vector<int64_t>(static_cast<size_t>(points), -20),
            static_cast<int64_t>(i), static_cast<int64_t>(n), 0, 0));
    // A grid that the sweeps cannot fill would never complete.
    if (static_cast<int64_t>(scan.snapshot().amplitudes->size()) != scan.pointCount())
        std::abort();
    return 0;
}
