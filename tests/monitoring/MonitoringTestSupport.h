#pragma once

#include "device/ScanProperties.h"
#include "device/Subscan.h"
#include "monitoring/MonitoredWaterfallDataSource.h"
#include "platform/chartkit/ChartView.h"
#include "settings/MonitoredBand.h"
#include "settings/MonitoredFrequency.h"
#include "support/ScanTestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace monitoringtest {

// Waterfall cell values below and at or above the threshold.
constexpr float Green = MonitoredWaterfallDataSource::kBelowThreshold;
constexpr float Red = MonitoredWaterfallDataSource::kAtOrAboveThreshold;

// A scan of `points` points from `startHz`, `stepHz` apart, taken as `subscanCount` sub-scans of
// `pointsPerSubscan` points (the last one may reach past the stop).
inline std::shared_ptr<ScanProperties> scanOf(std::int64_t points, std::uint64_t startHz = 100'000'000,
    std::uint64_t stepHz = 250'000, std::int64_t pointsPerSubscan = 0, std::int64_t subscanCount = 1)
{
    if (pointsPerSubscan == 0)
        pointsPerSubscan = points;
    return std::make_shared<ScanProperties>(startHz, startHz + static_cast<std::uint64_t>(points) * stepHz,
        stepHz * static_cast<std::uint64_t>(pointsPerSubscan), pointsPerSubscan, subscanCount);
}

inline std::shared_ptr<const Subscan> subscan(
    std::vector<std::int64_t> amplitudes, std::int64_t index = 0, std::int64_t total = 1)
{
    return scantest::subscan(std::move(amplitudes), index, total);
}

// Amplitudes base, base + 1, …: every point tells which it is.
inline std::vector<std::int64_t> ramp(std::size_t count, std::int64_t base = -110)
{
    std::vector<std::int64_t> a(count);
    for (std::size_t i = 0; i < count; ++i)
        a[i] = base + static_cast<std::int64_t>(i);
    return a;
}

inline MonitoredFrequency frequency(const QString& id, const QString& mhz, const QString& description = {})
{
    return MonitoredFrequency(true, id, mhz, description);
}

inline MonitoredBand band(
    const QString& id, const QString& startMHz, const QString& stopMHz, const QString& description = {})
{
    return MonitoredBand(true, id, startMHz, stopMHz, description);
}

// Moves the pointer over `view` to the chart position (x, y); a leave without a position.
inline void hover(chartkit::ChartView& view, double x, double y)
{
    const QPointF pos = view.positionForValue(x, y);
    QMouseEvent e(QEvent::MouseMove, pos, view.mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &e);
}

inline void leave(chartkit::ChartView& view)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&view, &e);
}

} // namespace monitoringtest

namespace chartkit {
inline void PrintTo(const PointState& s, std::ostream* os)
{
    *os << "(" << s.x() << ", " << s.y() << ", " << s.value() << (s.brush() ? ", brush" : "") << ")";
}
} // namespace chartkit
