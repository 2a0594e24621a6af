#include "reports/SpectrumChartsCopy.h"

#include "platform/dispatch/ThreadChecks.h"
#include "spectrum/SAChartManager.h"

#include <tuple>

SpectrumChartsCopy::Layout SpectrumChartsCopy::layout(const SAChartManager& live)
{
    if (const auto scan = live.scanProperties())
        return { scan->startFreqHz(), scan->stopFreqHz(), scan->pointCount() };
    const std::uint64_t start = live.startFreqHz();
    const std::uint64_t stop = live.stopFreqHz();
    constexpr std::uint64_t points = 100;
    if (stop < start || stop - start < points)
        return { start, stop, 0 };
    const std::uint64_t step = (stop - start) / points;
    return { start, stop, static_cast<std::int64_t>((stop - start) / step) };
}

std::unique_ptr<SAChartManager> SpectrumChartsCopy::make(const SAChartManager& live,
    chartkit::ChartView* traceChartView, chartkit::ChartView* waterfallChartView,
    chartkit::ChartView* densityChartView, chartkit::ChartView* deltaChartView,
    chartkit::ChartView* thresholdChartView)
{
    ASSERT_MAIN_THREAD();
    const Layout l = layout(live);
    auto copy = std::make_unique<SAChartManager>(l.startFreqHz, l.stopFreqHz, l.pointCount, traceChartView,
        waterfallChartView, densityChartView, deltaChartView, thresholdChartView, live.thresholdValue(),
        live.yAxisMaxValue(), live.isAutoscaling());
    if (l.pointCount == 0)
        return copy;
    const auto& trace = *live.traceDataSource();
    auto [previous, max, markers] = trace.whileLocked([&] {
        return std::tuple(trace.previousSeries()->points(), trace.maxSeries()->points(), trace.markerSeries()->points());
    });
    const auto& waterfall = *live.waterfallDataSource();
    auto waterfallGrid = waterfall.whileLocked([&] { return waterfall.series()->grid(); });
    const auto& density = *live.densityDataSource();
    auto densityGrid = density.whileLocked([&] { return density.series()->grid(); });
    const auto& delta = *live.deltaDataSource();
    auto deltaPoints = delta.whileLocked([&] { return delta.series()->points(); });
    const auto& threshold = *live.thresholdDataSource();
    auto thresholdPoints = threshold.whileLocked([&] { return threshold.series()->points(); });
    copy->setChartPoints(std::move(previous), std::move(max), std::move(markers), std::move(waterfallGrid),
        std::move(densityGrid), std::move(deltaPoints), std::move(thresholdPoints));
    return copy;
}
