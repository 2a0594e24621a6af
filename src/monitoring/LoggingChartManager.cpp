#include "monitoring/LoggingChartManager.h"

#include "platform/dispatch/ThreadChecks.h"

#include <algorithm>
#include <limits>
#include <vector>

LoggingChartManager::LoggingChartManager(std::uint64_t startFreqHz, std::uint64_t stopFreqHz,
    std::int64_t xValCount, chartkit::ChartView* waterfallChartView, Clock clock)
    : ChartManager(nullptr)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    ASSERT_MAIN_THREAD();
    m_waterfallDataSource = WaterfallDataSource::create(
        waterfallChartView ? waterfallChartView->chart() : chartkit::Chart::create(), kWaterfallSweepCount,
        startFreqHz, stopFreqHz, xValCount);
}

LoggingChartManager::~LoggingChartManager() = default;

void LoggingChartManager::setFileURL(std::optional<QString> path)
{
    ASSERT_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    m_fileURL = std::move(path);
}

std::optional<QString> LoggingChartManager::fileURL() const
{
    std::lock_guard lock(m_mutex);
    return m_fileURL;
}

void LoggingChartManager::prepareChartsForNewScan(std::shared_ptr<ScanProperties> scanProperties)
{
    if (!scanProperties)
        return;
    m_waterfallDataSource->prepareForNewScan(scanProperties->startFreqHz(), scanProperties->stopFreqHz(),
        scanProperties->pointCount(), scanProperties->stepSizeHz());
    std::optional<QString> path;
    std::uint64_t log = 0;
    {
        std::lock_guard lock(m_mutex);
        setScanProperties(scanProperties);
        log = m_log.startLog();
        path = m_fileURL;
    }
    if (!path)
        return;
    std::vector<double> frequencies;
    frequencies.reserve(scanProperties->scanFrequencies().size());
    for (const std::uint64_t hz : scanProperties->scanFrequencies())
        frequencies.push_back(static_cast<double>(hz) / 1'000'000.0);
    m_log.writeHeader(log, std::move(frequencies), *path);
}

void LoggingChartManager::onlySubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan)
{
    scan.addSubscan(subscan);
    // The sweep as delivered; the log takes the stitched scan.
    m_waterfallDataSource->chartOnlySubscan(subscan->amplitudes());
    logScan(scan);
}

void LoggingChartManager::firstSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan)
{
    scan.addSubscan(subscan);
}

void LoggingChartManager::intermediateSubscan(
    const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan)
{
    scan.addSubscan(subscan);
}

void LoggingChartManager::lastSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan)
{
    scan.addSubscan(subscan);
    m_waterfallDataSource->chartLastSubscan(scan.scanAmplitudes());
    logScan(scan);
}

void LoggingChartManager::logScan(const ScanProperties& scan)
{
    std::optional<QString> path;
    std::uint64_t log = 0;
    {
        std::lock_guard lock(m_mutex);
        if (scanProperties().get() != &scan)
            return;
        path = m_fileURL;
        log = m_log.currentLog();
    }
    if (!path)
        return;
    const std::vector<std::int64_t> stitched = scan.scanAmplitudes();
    std::vector<int> amplitudes;
    amplitudes.reserve(stitched.size());
    for (const std::int64_t a : stitched)
        amplitudes.push_back(static_cast<int>(
            std::clamp<std::int64_t>(a, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    // Stamped when the scan completed, not when the queue gets to it.
    m_log.appendRow(log, std::move(amplitudes), *path, m_clock());
}

void LoggingChartManager::waitForLogWrites()
{
    m_log.waitForWrites();
}
