#pragma once

#include "modes/ChartManager.h"
#include "monitoring/LoggingWriteQueue.h"
#include "platform/chartkit/Chart.h"
#include "spectrum/WaterfallDataSource.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

// The chart manager of the logging mode: a waterfall of the last 101 complete scans, and the scan
// log: every scan set-up starts the log file afresh with a header of the scan's frequencies, and
// every complete scan appends one time-stamped row of its amplitudes.
//
// The log is written on a queue of its own (see LoggingWriteQueue): header and rows keep their
// order, rows of an earlier set-up still waiting are dropped, and the first failed write ends the
// log's writing and is reported to the callback set with setLogFailed.
//
// Threads: construct and set the file on the main thread; prepareChartsForNewScan on the writing
// queue; chartSubscan on the reading queue.
class LoggingChartManager final : public ChartManager {
public:
    static constexpr std::int64_t kWaterfallSweepCount = 101;
    using Clock = std::function<QDateTime()>;

    // Main thread. A null `waterfallChart` is replaced by one nobody shows (a log kept with no
    // window); `clock` stamps the rows (the current local time when empty).
    LoggingChartManager(std::uint64_t startFreqHz, std::uint64_t stopFreqHz, std::int64_t xValCount,
        std::shared_ptr<chartkit::Chart> waterfallChart, Clock clock = {});
    ~LoggingChartManager() override;

    // The log file; none: nothing is written.
    void setFileURL(std::optional<QString> path);
    std::optional<QString> fileURL() const;
    // Whether a header may replace a file already at the path (the logging mode's Start does).
    void setReplacesExistingFile(bool replace) { m_log.setReplacesExistingFile(replace); }

    // Main thread. `failed` runs on the log's queue, once a log, with the write that ended it.
    void setLogFailed(LoggingWriteQueue::Failed failed);
    // Whether `log` is the log of the latest set-up (any thread).
    bool isCurrentLog(std::uint64_t log) const { return m_log.currentLog() == log; }

    void prepareChartsForNewScan(std::shared_ptr<ScanProperties> scanProperties);

    void onlySubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) override;
    void firstSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) override;
    void intermediateSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) override;
    void lastSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) override;

    // Ends the current log once the rows queued so far are written: its file is let go, and a
    // sweep still to come adds no row.
    void endLog();
    // The current log's rows taken and on disk, and the size of its file.
    LoggingWriteQueue::Progress logProgress() const { return m_log.progress(); }

    // Blocks until every header and row queued so far has been written.
    void waitForLogWrites();
    // Runs `done` on the log's queue once the header and rows queued so far are written, unless
    // a new set-up drops them first.
    void whenLogWritten(std::function<void()> done);

    const std::shared_ptr<WaterfallDataSource>& waterfallDataSource() const { return m_waterfallDataSource; }

private:
    // Adds `sweep` (none: the stitched scan) to the waterfall and queues the stitched amplitudes
    // of the complete scan `scan` as its row, unless a later set-up replaced the scan. The
    // stitched scan is built at most once.
    void chartAndLogScan(const ScanProperties& scan, std::optional<std::span<const std::int64_t>> sweep);

    std::shared_ptr<WaterfallDataSource> m_waterfallDataSource;
    const Clock m_clock;

    // Each set-up swaps the scan record and starts a new log together, under m_mutex.
    mutable std::mutex m_mutex;
    std::optional<QString> m_fileURL; // guarded by m_mutex
    LoggingWriteQueue::Failed m_logFailed; // guarded by m_mutex

    // Last, so that the writes still queued end before the rest goes.
    LoggingWriteQueue m_log;
};
