// Complete scans through the logging mode's chart manager into a log file in a temporary folder:
// the waterfall is fed, the row is queued on the log queue and appended there by the settings' log
// writer, as in a collection. Each run logs a fixed number of scans and waits for the last row,
// so rows per second are the sustained rate to the disk. Every row must reach the file (a row left
// out fails the run); the counters give the file's size and the resident memory (current, not
// peak) after 10 %, half and all of the rows, which must not grow with the file once the
// waterfall's 101 sweeps are filled (at 125,000 points they alone take about 50 MB).
//   bench_logging          (100,000 scans of 112 points, 2,000 of 23,787, 1,000 of 125,000)
#include "BenchApp.h"
#include "device/ScanProperties.h"
#include "device/Subscan.h"
#include "monitoring/LoggingChartManager.h"
#include "monitoring/LoggingWriteQueue.h"
#include "platform/chartkit/ChartView.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

double residentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    const double pages = fields.size() > 1 ? fields[1].toDouble() : 0;
    return pages * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::int64_t lineCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    std::int64_t lines = 0;
    while (!file.atEnd())
        lines += file.read(1 << 20).count('\n');
    return lines;
}

void BM_LogScans(benchmark::State& state)
{
    ensureApp();
    const std::int64_t points = state.range(0);
    const std::int64_t rows = state.range(1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    chartkit::ChartView view;
    view.resize(1200, 400);

    const std::uint64_t start = 2'400'000'000;
    const std::uint64_t step = 800;
    const auto scanFor = [&] {
        return std::make_shared<ScanProperties>(start, start + static_cast<std::uint64_t>(points) * step,
            static_cast<std::uint64_t>(points) * step, points, 1);
    };
    // A few different sweeps of noise, as a quiet band shows them.
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::int64_t> noise(-118, -90);
    std::vector<std::shared_ptr<const Subscan>> sweeps;
    for (int k = 0; k < 8; ++k) {
        std::vector<std::int64_t> amplitudes(static_cast<std::size_t>(points));
        for (auto& a : amplitudes)
            a = noise(rng);
        sweeps.push_back(std::make_shared<const Subscan>(std::move(amplitudes), 0, 1, start, step));
    }
    // Wait for the disk well within the bound of waiting rows, so that none is left out.
    const std::int64_t batch = std::max<std::int64_t>(1,
        static_cast<std::int64_t>(LoggingWriteQueue::kQueuedRowBytesLimit / 4
            / LoggingWriteQueue::queuedRowBytes(static_cast<std::size_t>(points))));

    double atTenPercent = 0;
    double atHalf = 0;
    for (auto _ : state) {
        LoggingChartManager manager(start, start + 100 * step, 100, view.chart());
        manager.setFileURL(path);
        manager.prepareChartsForNewScan(scanFor());
        for (std::int64_t r = 1; r <= rows; ++r) {
            manager.chartSubscan(sweeps[static_cast<std::size_t>(r % 8)]);
            if (r % batch == 0)
                manager.waitForLogWrites();
            if (r == rows / 10 || r == rows / 2) {
                manager.waitForLogWrites();
                (r == rows / 10 ? atTenPercent : atHalf) = residentMB();
            }
        }
        manager.waitForLogWrites();
    }
    const std::int64_t written = lineCount(path) - 4; // three empty lines and the header
    if (written != rows) {
        state.SkipWithError("rows were left out");
        return;
    }
    state.SetItemsProcessed(rows * state.iterations());
    state.SetBytesProcessed(QFileInfo(path).size() * state.iterations());
    state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.counters["rss_10pct_MB"] = atTenPercent;
    state.counters["rss_50pct_MB"] = atHalf;
    state.counters["rss_end_MB"] = residentMB();
    state.SetLabel("rows");
}
BENCHMARK(BM_LogScans)
    ->Args({ 112, 100'000 })
    ->Args({ 23'787, 2'000 })
    ->Args({ 125'000, 1'000 })
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
