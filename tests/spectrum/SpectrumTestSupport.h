#pragma once

#include "device/ScanProperties.h"
#include "device/Subscan.h"
#include "platform/chartkit/PointSeries.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdint>
#include <memory>
#include <vector>

namespace spectrumtest {

inline std::shared_ptr<const Subscan> subscan(
    std::vector<std::int64_t> amplitudes, std::int64_t index, std::int64_t total = 1)
{
    return std::make_shared<const Subscan>(std::move(amplitudes), index, total, 0, 0);
}

inline std::vector<std::int64_t> flat(std::size_t count, std::int64_t dbm)
{
    return std::vector<std::int64_t>(count, dbm);
}

// Amplitudes base, base + 1, ... (wrapping below 0 dBm), so that every slot is recognisable.
inline std::vector<std::int64_t> ramp(std::size_t count, std::int64_t base)
{
    std::vector<std::int64_t> a(count);
    for (std::size_t i = 0; i < count; ++i)
        a[i] = base + static_cast<std::int64_t>(i % 100);
    return a;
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

inline std::vector<double> ys(const chartkit::PointSeries& series)
{
    std::vector<double> out;
    for (const auto& s : series.states())
        out.push_back(s.y());
    return out;
}

inline std::vector<double> ys(const std::vector<std::int64_t>& values)
{
    return std::vector<double>(values.begin(), values.end());
}

// Runs posted events until `done` holds or a bounded time has passed.
template <typename F> bool processEventsUntil(F done, int maxMs = 2000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > maxMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace spectrumtest
