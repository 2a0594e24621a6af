// One complete scan into both monitored charts (column chart and monitored waterfall) through
// the monitored-frequencies chart manager, with 20 items spread over the scan: the stitch of the
// scan, the measurement of every item and both chart updates, on one thread. Scans of 112, 23,787
// and 125,000 points. Also the alert of refused entries, laid out as it is shown, for every slot
// refused with a full editor cell. Run pinned to one core: taskset -c 0 bench_monitoring
#include "BenchApp.h"
#include "device/ScanProperties.h"
#include "device/Subscan.h"
#include "monitoring/MonFreqChartManager.h"
#include "monitoring/MonitoringAlerts.h"
#include "platform/chartkit/ChartView.h"
#include "platform/dialogs/WarningBox.h"

#include <QMessageBox>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

namespace {

struct Charts : WithApp {
    explicit Charts(std::int64_t points)
    {
        columns.resize(1200, 400);
        waterfall.resize(1200, 400);
        manager = std::make_unique<MonFreqChartManager>(columns.chart(), waterfall.chart(), -70);
        const std::uint64_t start = 2'401'000'000;
        const std::uint64_t step = 4'000;
        auto scan = std::make_shared<ScanProperties>(start, start + static_cast<std::uint64_t>(points) * step,
            step * static_cast<std::uint64_t>(points), points, 1);
        std::vector<MonitoredFrequency> items;
        for (std::int64_t k = 1; k <= 20; ++k) {
            const double mhz = static_cast<double>(start + static_cast<std::uint64_t>(points * k / 21) * step) / 1e6;
            items.emplace_back(true, QString::number(k), QString::number(mhz, 'f', 6), QString());
        }
        manager->prepareChartsForNewScan(scan, items);

        std::mt19937 rng(7);
        std::uniform_int_distribution<std::int64_t> noise(-115, -40);
        std::vector<std::int64_t> amplitudes(static_cast<std::size_t>(points));
        for (auto& a : amplitudes)
            a = noise(rng);
        sweep = std::make_shared<const Subscan>(std::move(amplitudes), 0, 1, start, step);
    }

    chartkit::ChartView columns, waterfall;
    std::unique_ptr<MonFreqChartManager> manager;
    std::shared_ptr<const Subscan> sweep;
};

void BM_CompleteScanIntoBothMonitoredCharts(benchmark::State& state)
{
    Charts charts(state.range(0));
    for (auto _ : state)
        charts.manager->chartSubscan(charts.sweep);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("scans, 20 items");
}
BENCHMARK(BM_CompleteScanIntoBothMonitoredCharts)->Arg(112)->Arg(23'787)->Arg(125'000)->Unit(benchmark::kMicrosecond);

// The alert as the dialogs show it (plain text) up to the point where it could be painted.
void BM_RefusedEntriesAlertOfFullCells(benchmark::State& state)
{
    ensureApp();
    std::vector<MonitoredFrequency> refused;
    for (int id = 1; id <= 20; ++id)
        refused.emplace_back(false, QString::number(id), QString(32'767, u'9'), QString(32'767, u'x'));
    for (auto _ : state) {
        const MonitoredAlert alert = MonitoringAlerts::invalidFrequencies(refused);
        const std::unique_ptr<QMessageBox> box(WarningBox::make(nullptr, alert.message, alert.informativeText));
        box->adjustSize();
        benchmark::DoNotOptimize(box->size());
    }
    state.SetLabel("20 entries of 32,767 characters");
}
BENCHMARK(BM_RefusedEntriesAlertOfFullCells)->Unit(benchmark::kMillisecond);

} // namespace
