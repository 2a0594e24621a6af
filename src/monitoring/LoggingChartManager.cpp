#include "monitoring/LoggingChartManager.h"

#include "platform/dispatch/SerialQueue.h"
#include "settings/CSVReaderWriter.h"

#include <QLocale>
#include <algorithm>
#include <limits>
#include <vector>

LoggingChartManager::LoggingChartManager(std::uint64_t startFreqHz, std::uint64_t stopFreqHz,
    std::int64_t xValCount, chartkit::ChartView* waterfallChartView, Clock clock)
    : ChartManager(nullptr)
    , m_logQueue(std::make_shared<SerialQueue>(QStringLiteral("com.Tarnwell.LogQueue")))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , m_generation(std::make_shared<std::atomic<std::uint64_t>>(0))
{
    m_waterfallDataSource = WaterfallDataSource::create(
        waterfallChartView ? waterfallChartView->chart() : chartkit::Chart::create(), kWaterfallSweepCount,
        startFreqHz, stopFreqHz, xValCount);
}

LoggingChartManager::~LoggingChartManager()
{
    m_logQueue->waitUntilAllOperationsAreFinished();
}

void LoggingChartManager::setFileURL(std::optional<QString> path)
{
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
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_mutex);
        setScanProperties(scanProperties);
        generation = ++*m_generation;
        path = m_fileURL;
    }
    if (!path)
        return;
    std::vector<double> frequencies;
    frequencies.reserve(scanProperties->scanFrequencies().size());
    for (const std::uint64_t hz : scanProperties->scanFrequencies())
        frequencies.push_back(static_cast<double>(hz) / 1'000'000.0);
    m_logQueue->addOperation(
        [frequencies = std::move(frequencies), path = *path, generation, current = m_generation] {
            if (*current == generation)
                CSVReaderWriter::sharedInstance().writeLogFrequenciesToCSV(frequencies, path);
        });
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

void LoggingChartManager::intermediateSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan)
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
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_mutex);
        if (scanProperties().get() != &scan)
            return;
        path = m_fileURL;
        generation = *m_generation;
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
    const QDateTime moment = m_clock();
    m_logQueue->addOperation(
        [amplitudes = std::move(amplitudes), path = *path, generation, current = m_generation, moment] {
            if (*current != generation)
                return;
            const LogDateFormatter stamp(QLocale::system(), [moment] { return moment; });
            CSVReaderWriter::sharedInstance().writeLogAmplitudesToCSV(amplitudes, path, stamp);
        });
}

void LoggingChartManager::waitForLogWrites()
{
    m_logQueue->waitUntilAllOperationsAreFinished();
}
