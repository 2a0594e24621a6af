// Peak resident memory of the full spectrum view at 125,000 points: the five charts of spectrum
// analysis with their data sources, fed 51 complete scans so that the waterfall is full and the
// density has counts, then painted once at window size. Prints the peak resident size
// (getrusage ru_maxrss) and what that is per point.
//   memory_spectrum_view [points]
#include "device/ScanProperties.h"
#include "device/Subscan.h"
#include "platform/chartkit/ChartView.h"
#include "spectrum/SAChartManager.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

double peakResidentMB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// A noise floor near -105 dBm with carriers, as the analyzer shows a busy band.
std::vector<std::int64_t> sweep(std::int64_t n, std::mt19937& rng)
{
    std::uniform_int_distribution<int> noise(-7, 6);
    std::vector<std::int64_t> out(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(n);
        double s = -105 + noise(rng);
        for (int c = 1; c <= 39; ++c) {
            const double d = (x - c / 40.0) * static_cast<double>(n) / 30;
            s = std::max(s, -40 - c - 4 * d * d);
        }
        out[static_cast<std::size_t>(i)] = static_cast<std::int64_t>(std::max(-120.0, s));
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const std::int64_t points = argc > 1 ? std::atoll(argv[1]) : 125'000;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double baseline = peakResidentMB();

    chartkit::ChartView trace, waterfall, density, delta, threshold;
    for (auto* v : { &trace, &waterfall, &density, &delta, &threshold })
        v->resize(1280, 400);
    // One sub-scan over the whole range, so every chart takes every scan whole.
    const std::uint64_t start = 2'400'000'000;
    const std::uint64_t step = 800;
    const auto scan = std::make_shared<ScanProperties>(
        start, start + static_cast<std::uint64_t>(points) * step, static_cast<std::uint64_t>(points) * step, points, 1);
    SAChartManager manager(start, scan->stopFreqHz(), points,
        SAChartManager::Charts { trace.chart(), waterfall.chart(), density.chart(), delta.chart(), threshold.chart() },
        -70, -20, true);
    manager.prepareChartsForNewScan(scan);

    std::mt19937 rng(5);
    for (std::int64_t k = 0; k < SAChartManager::kWaterfallSweepCount; ++k) {
        manager.chartSubscan(std::make_shared<const Subscan>(sweep(points, rng), 0, 1, start, step));
        QApplication::processEvents();
    }
    for (auto* v : { &trace, &waterfall, &density, &delta, &threshold })
        (void)v->grab();

    const double peak = peakResidentMB();
    std::printf("points %lld\n", static_cast<long long>(points));
    std::printf("peak resident %.1f MB (Qt and the empty application: %.1f MB)\n", peak, baseline);
    std::printf("per point %.0f bytes (%.0f bytes above the empty application)\n",
        peak * 1024 * 1024 / static_cast<double>(points),
        (peak - baseline) * 1024 * 1024 / static_cast<double>(points));
    return 0;
}
