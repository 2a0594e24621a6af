#include "reports/SAReportWindowController.h"

#include "spectrum/SAChartManager.h"

#include <tuple>

SAReportWindowController::SAReportWindowController(QWidget* mainWindow, ReportDialogs* dialogs)
    : ReportWindowController(mainWindow, dialogs, tr("Spectrum Analysis Report"))
{
    setObjectName(QStringLiteral("SAReportWindowController"));
    addChart(tr("Trace"), 0, 0);
    addChart(tr("Waterfall"), 0, 1);
    addChart(tr("Density"), 1, 0);
    addChart(tr("Delta"), 1, 1);
    addChart(tr("Threshold"), 2, 0, 2);
}

SAReportWindowController::~SAReportWindowController() = default;

SAReportWindowController::Layout SAReportWindowController::reportLayout(const SAChartManager& live)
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

void SAReportWindowController::loadExistingChartData(const SAChartManager& live)
{
    const Layout layout = reportLayout(live);
    m_saChartManager = std::make_unique<SAChartManager>(layout.startFreqHz, layout.stopFreqHz, layout.pointCount,
        traceChartView(), waterfallChartView(), densityChartView(), deltaChartView(), thresholdChartView(),
        live.thresholdValue(), live.yAxisMaxValue(), live.isAutoscaling());
    if (layout.pointCount == 0)
        return;
    // Each data source's series are copied under its own lock, so a copy is never half a scan.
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
    m_saChartManager->setChartPoints(std::move(previous), std::move(max), std::move(markers),
        std::move(waterfallGrid), std::move(densityGrid), std::move(deltaPoints), std::move(thresholdPoints));
}
