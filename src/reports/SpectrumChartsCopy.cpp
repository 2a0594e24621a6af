/*
 * Builds a separate chart manager for a report window from a live one. layout picks the range and
 * point count, taking them from the live scan when there is one and otherwise deriving them from
 * the live range. make then builds a manager on the five given views with that layout and with the
 * live threshold, y-axis maximum and autoscaling. It copies the live chart points only when the
 * layout has points.
 */
#include "reports/SpectrumChartsCopy.h"

#include "platform/chartkit/ChartView.h"
#include "platform/dispatch/ThreadChecks.h"
#include "spectrum/SAChartManager.h"

SpectrumChartsCopy::Layout SpectrumChartsCopy::layout(const SAChartManager& live)
{
    if (const auto scan = live.scanProperties())
        return { scan->startFreqHz(), scan->stopFreqHz(), scan->pointCount() };
    const std::uint64_t start = live.startFreqHz();
    const std::uint64_t stop = live.stopFreqHz();
    constexpr std::uint64_t points = 100;
    if (stop < start || stop - start < points)
        return { start, stop, 0 };
    // The integer step makes the count at least 100 rather than exactly 100: a 250 Hz range gives
    // a step of 2 and 125 points.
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
    auto copy = std::make_unique<SAChartManager>(l.startFreqHz, l.stopFreqHz, l.pointCount,
        SAChartManager::Charts { traceChartView->chart(), waterfallChartView->chart(),
            densityChartView->chart(), deltaChartView->chart(), thresholdChartView->chart() },
        live.thresholdValue(), live.yAxisMaxValue(), live.isAutoscaling());
    // The copy shows no reference or compared trace: only the live charts' own series.
    if (l.pointCount > 0)
        copy->setChartPoints(live.chartPoints());
    return copy;
}
