#include "monitoring/LoggingChartManager.h"

#include "platform/dispatch/ThreadChecks.h"

#include <algorithm>
#include <limits>
#include <vector>

LoggingChartManager::LoggingChartManager(std::uint64_t startFreqHz, std::uint64_t stopFreqHz,
    std::int64_t xValCount, std::shared_ptr<chartkit::Chart> waterfallChart, Clock clock)
    // In UTC: the stamp is rendered in local time when written, and the local clock costs a look
    // at the time zone every row.
    : m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
    , m_log([this](const LoggingWriteQueue::Failure& failure) {
        LoggingWriteQueue::Failed failed;
        {
            std::lock_guard lock(m_mutex);
            failed = m_logFailed;
        }
        if (failed)
            failed(failure);
    })
{
    ASSERT_MAIN_THREAD();
    m_waterfallDataSource = WaterfallDataSource::create(
        std::move(waterfallChart), kWaterfallSweepCount, startFreqHz, stopFreqHz, xValCount);
}

LoggingChartManager::~LoggingChartManager() = default;

void LoggingChartManager::setFileURL(std::optional<QString> path)
{
    ASSERT_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    m_fileURL = std::move(path);
}

void LoggingChartManager::setLogFailed(LoggingWriteQueue::Failed failed)
{
    ASSERT_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    m_logFailed = std::move(failed);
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
    std::optional<QString> path;
    std::uint64_t log = 0;
    {
        // The waterfall and the record change together: a late sweep of the replaced scan finds
        // either the old pair or the new one, never the new waterfall with the old record.
        std::lock_guard lock(m_mutex);
        m_waterfallDataSource->prepareForNewScan(scanProperties->startFreqHz(), scanProperties->stopFreqHz(),
            scanProperties->pointCount(), scanProperties->stepSizeHz());
        setScanProperties(scanProperties);
        log = m_log.startLog();
        path = m_fileURL;
    }
    if (!path)
        return;
    m_log.writeHeader(log, scanProperties->scanFrequenciesMHz(), *path);
}

void LoggingChartManager::onlySubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan)
{
    scan.addSubscan(subscan);
    // The sweep as delivered; the log takes the stitched scan.
    chartAndLogScan(scan, subscan->amplitudes());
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
    chartAndLogScan(scan, std::nullopt);
}

void LoggingChartManager::chartAndLogScan(
    const ScanProperties& scan, std::optional<std::span<const std::int64_t>> sweep)
{
    std::shared_ptr<const std::vector<std::int64_t>> stitched;
    if (!sweep) {
        stitched = scan.snapshot().amplitudes;
        sweep = *stitched;
    }
    std::optional<QString> path;
    std::uint64_t log = 0;
    {
        std::lock_guard lock(m_mutex);
        // A sweep of a scan this manager has moved on from reaches neither the waterfall nor the log.
        if (scanProperties().get() != &scan)
            return;
        m_waterfallDataSource->chartLastSubscan(*sweep);
        path = m_fileURL;
        log = m_log.currentLog();
    }
    if (!path)
        return;
    if (!stitched)
        stitched = scan.snapshot().amplitudes;
    std::vector<int> amplitudes;
    amplitudes.reserve(stitched->size());
    for (const std::int64_t a : *stitched)
        amplitudes.push_back(static_cast<int>(
            std::clamp<std::int64_t>(a, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    // Stamped when the scan completed, not when the queue gets to it.
    m_log.appendRow(log, std::move(amplitudes), *path, m_clock());
}

void LoggingChartManager::endLog()
{
    m_log.endLog(m_log.currentLog());
}

void LoggingChartManager::waitForLogWrites()
{
    m_log.waitForWrites();
}

void LoggingChartManager::whenLogWritten(std::function<void()> done)
{
    m_log.whenWritten(std::move(done));
}
