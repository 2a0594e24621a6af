#pragma once

#include "modes/ChartManager.h"
#include "platform/chartkit/ChartView.h"
#include "settings/LogDateFormatter.h"
#include "spectrum/WaterfallDataSource.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class SerialQueue;

// The chart manager of the logging mode: a waterfall of the last 101 complete scans, and the scan
// log: every scan set-up starts the log file afresh with a header of the scan's frequencies, and
// every complete scan appends one time-stamped row of its amplitudes.
//
// The log is written on a serial queue of its own, so that a slow disk cannot hold up the
// analyzer's stream; header and rows keep their order there, and rows of an earlier set-up still
// waiting when a new header is queued are dropped, so no row lands under another scan's header.
//
// Threads: construct and set the file on the main thread; prepareChartsForNewScan on the writing
// queue; chartSubscan on the reading queue.
class LoggingChartManager final : public ChartManager {
public:
    static constexpr std::int64_t kWaterfallSweepCount = 101;
    using Clock = std::function<QDateTime()>;

    // Main thread. `clock` stamps the rows (the current local time when empty).
    LoggingChartManager(std::uint64_t startFreqHz, std::uint64_t stopFreqHz, std::int64_t xValCount,
        chartkit::ChartView* waterfallChartView, Clock clock = {});
    // Waits for the queued log writes.
    ~LoggingChartManager() override;

    // The log file; none: nothing is written.
    void setFileURL(std::optional<QString> path);
    std::optional<QString> fileURL() const;

    void prepareChartsForNewScan(std::shared_ptr<ScanProperties> scanProperties);

    void onlySubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) override;
    void firstSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) override;
    void intermediateSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) override;
    void lastSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) override;

    // Blocks until every header and row queued so far has been written.
    void waitForLogWrites();

    const std::shared_ptr<WaterfallDataSource>& waterfallDataSource() const { return m_waterfallDataSource; }

private:
    // Queues the row of the complete scan `scan`, unless a later set-up replaced it.
    void logScan(const ScanProperties& scan);

    std::shared_ptr<WaterfallDataSource> m_waterfallDataSource;
    const std::shared_ptr<SerialQueue> m_logQueue;
    const Clock m_clock;
    // The set-up the queued writes belong to; bumped, with the scan record swapped, under m_mutex
    // by each one.
    const std::shared_ptr<std::atomic<std::uint64_t>> m_generation;

    mutable std::mutex m_mutex;
    std::optional<QString> m_fileURL; // guarded by m_mutex
};
