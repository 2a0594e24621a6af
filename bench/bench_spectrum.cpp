// Sub-scans per second through the spectrum chart manager and its five data sources, on one
// thread: one 112-point sub-scan of a one-sub-scan scan (every chart takes it), and complete
// scans of 1,000 to 1,000,000 points fed as 112-point sub-scans (the waterfall and density take
// the stitched scan at the last one; a scan's cost should grow in proportion to its points; the
// first two scans of a new view are timed apart), and the end of a 125,000-point scan alone. Run pinned
// to one core:
// taskset -c 0 bench_spectrum --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// and the complete scans with --benchmark_min_time=2, so that a million-point one is timed over
// more than a few scans.
#include "BenchApp.h"
#include "device/ScanProperties.h"
#include "device/Subscan.h"
#include "platform/chartkit/ChartView.h"
#include "spectrum/SAChartManager.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr std::int64_t kPointsPerSubscan = 112;

// The views a spectrum view holds, and a manager on them (threshold −70, top −20, autoscaling).
struct Charts : WithApp {
    explicit Charts(std::int64_t points)
    {
        for (auto* v : { &trace, &waterfall, &density, &delta, &threshold })
            v->resize(1200, 400);
        const std::uint64_t start = 2'401'000'000;
        const std::uint64_t step = 4'000;
        const std::int64_t subscans = (points + kPointsPerSubscan - 1) / kPointsPerSubscan;
        scan = std::make_shared<ScanProperties>(start,
            start + static_cast<std::uint64_t>(points) * step + step / 2, step * kPointsPerSubscan,
            kPointsPerSubscan, subscans);
        manager = std::make_unique<SAChartManager>(start, scan->stopFreqHz(), points,
            SAChartManager::Charts {
                trace.chart(), waterfall.chart(), density.chart(), delta.chart(), threshold.chart() },
            -70, -20, true);
        manager->prepareChartsForNewScan(scan);

        std::mt19937 rng(7);
        std::uniform_int_distribution<std::int64_t> noise(-115, -60);
        for (std::int64_t i = 0; i < subscans; ++i) {
            std::vector<std::int64_t> amplitudes(kPointsPerSubscan);
            for (auto& a : amplitudes)
                a = noise(rng);
            sweeps.push_back(std::make_shared<const Subscan>(std::move(amplitudes), i, subscans, 0, step));
        }
    }

    chartkit::ChartView trace, waterfall, density, delta, threshold;
    std::shared_ptr<ScanProperties> scan;
    std::unique_ptr<SAChartManager> manager;
    std::vector<std::shared_ptr<const Subscan>> sweeps;
};

void BM_OnlySubscanIntoAllFiveCharts(benchmark::State& state)
{
    Charts charts(kPointsPerSubscan);
    for (auto _ : state)
        charts.manager->chartSubscan(charts.sweeps[0]);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("sub-scans");
}
BENCHMARK(BM_OnlySubscanIntoAllFiveCharts)->Unit(benchmark::kMicrosecond);

void BM_CompleteScan(benchmark::State& state)
{
    Charts charts(state.range(0));
    auto scan = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& sweep : charts.sweeps)
            charts.manager->chartSubscan(sweep);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The first two scans of a new view, before the timed ones: they take the memory the later
    // ones reuse (the density keeps two grids, the second built by the second scan). Timed with
    // the others they would make the time depend on how many scans are timed. The time is that
    // of the later ones; first_to_median and second_to_median set the two against their median.
    const double first = scan();
    const double second = scan();
    std::vector<double> seconds;
    for (auto _ : state)
        seconds.push_back(scan());
    if (!seconds.empty()) {
        std::nth_element(seconds.begin(), seconds.begin() + static_cast<std::ptrdiff_t>(seconds.size() / 2), seconds.end());
        state.counters["first_to_median"] = first / seconds[seconds.size() / 2];
        state.counters["second_to_median"] = second / seconds[seconds.size() / 2];
    }
    // Items are sub-scans: items_per_second is the sustained sub-scan rate.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(charts.sweeps.size()));
    state.counters["subscans_per_scan"] = static_cast<double>(charts.sweeps.size());
    state.SetLabel("sub-scans");
}
BENCHMARK(BM_CompleteScan)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(23'787)
    ->Arg(125'000)
    ->Arg(250'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

// The end of a scan alone: the last sub-scan, whose handler stitches the scan and feeds the
// whole of it to the waterfall and density besides the in-progress charts. The sub-scans before
// it are fed untimed.
void BM_EndOfScan(benchmark::State& state)
{
    Charts charts(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i + 1 < charts.sweeps.size(); ++i)
            charts.manager->chartSubscan(charts.sweeps[i]);
        state.ResumeTiming();
        charts.manager->chartSubscan(charts.sweeps.back());
    }
}
BENCHMARK(BM_EndOfScan)->Arg(125'000)->Unit(benchmark::kMillisecond);

// The intermediate sub-scans alone (no stitch): the cost the trace, delta and threshold charts
// pay for each sweep of a wide scan.
void BM_IntermediateSubscan(benchmark::State& state)
{
    Charts charts(state.range(0));
    std::size_t i = 1;
    for (auto _ : state) {
        charts.manager->chartSubscan(charts.sweeps[i]);
        i = i + 1 < charts.sweeps.size() - 1 ? i + 1 : 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IntermediateSubscan)->Arg(23'787)->Arg(125'000)->Unit(benchmark::kMicrosecond);

} // namespace
