#pragma once

#include "platform/dispatch/SerialQueue.h"
#include "settings/FileResult.h"
#include "settings/LogFile.h"
#include "settings/LogRow.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The scan log's writes, on a serial queue of their own so that a slow disk cannot hold up the
// analyzer's stream. Headers and rows are written in the order they were queued; each header starts
// a new log, and rows of an earlier log still waiting then are dropped, so that no row lands under
// another scan's header.
//
// A row is written only under its own log's header, once that was written: when the header fails,
// the file keeps what it held and no row of that log goes into it. The log's file is held from its
// header to the end of the log (see LogFile), so its rows go into the file of its header and no
// other. The first failed write of a log is reported to `failed` and ends the log's writing; what
// is on disk stays as it is.
//
// Rows are written in groups: the rows waiting when the queue gets to them go into their file with
// one write, so that a log of hundreds of scans a second costs a write per group, not per row. Rows
// appended during a delivery of several scans (see HandOffBatch) wake the queue at its end.
//
// Rows waiting for the disk are bounded (in bytes), so that a disk slower than the scans cannot
// make the application grow without end: a row that does not fit is left out, never silently. The
// first one of a run prints that the log is not keeping up, and the number left out is printed once
// the log catches up, a new log starts or the queue ends.
//
// Threads: any; the writes run on the queue's worker.
class LoggingWriteQueue {
public:
    using HeaderWriter
        = std::function<FileResult(const std::vector<double>& frequenciesMHz, const QString& path)>;
    // Appends the rows in order; at the first that cannot be written it stops, keeps the rows
    // before it (counted in `rowsWritten`) and returns its failure.
    using RowsWriter
        = std::function<FileResult(const std::vector<LogRow>& rows, const QString& path, std::size_t& rowsWritten)>;

    // The write that ended a log.
    struct Failure {
        std::uint64_t log;
        bool header; // the header, else a row
        QString path;
        QString reason; // the system's, in plain words
        bool fileGone = false; // a row's file was removed: its earlier rows are gone too
        QString movedTo; // a row's file was moved: the name it has now
        bool nameLost = false; // a row's file is kept, but under no name that can be found
    };
    // What the current log has: rows taken for it, rows on disk, and the size of its file (once
    // its header was written there).
    struct Progress {
        std::uint64_t rowsQueued = 0;
        std::uint64_t rowsWritten = 0;
        std::int64_t bytes = 0;
        bool fileStarted = false;
    };
    // Runs on the queue's worker, once a log.
    using Failed = std::function<void(const Failure& failure)>;

    // Some 60 rows of the widest scans (125,000 points), tens of thousands of the usual ones.
    static constexpr std::size_t kQueuedRowBytesLimit = 32u << 20;

    // The writers default to the settings' log writers (rows stamped in the system locale).
    explicit LoggingWriteQueue(Failed failed = {}, std::size_t queuedRowBytesLimit = kQueuedRowBytesLimit,
        HeaderWriter header = {}, RowsWriter rows = {});
    // Waits for the queued writes.
    ~LoggingWriteQueue();
    LoggingWriteQueue(const LoggingWriteQueue&) = delete;
    LoggingWriteQueue& operator=(const LoggingWriteQueue&) = delete;

    // Starts a new log and returns its number; what is queued for earlier ones is dropped.
    std::uint64_t startLog();
    // Whether a header may replace a file already at the path (any thread; read by the worker).
    void setReplacesExistingFile(bool replace) { m_replacesExistingFile = replace; }
    std::uint64_t currentLog() const { return m_current; }
    // Recreates the file of log `log` with its header, unless a later log started first.
    void writeHeader(std::uint64_t log, std::vector<double> frequenciesMHz, const QString& path);
    // Appends a row stamped `moment` to the file of log `log`, unless a later log started first or
    // its header was not written; left out (and said so) when the rows already waiting fill the
    // bound.
    void appendRow(
        std::uint64_t log, std::vector<int> amplitudes, const QString& path, const QDateTime& moment);

    // Ends log `log` after the writes queued so far: its file is let go, and rows still to come
    // are dropped.
    void endLog(std::uint64_t log);
    Progress progress() const;

    // Blocks until every header and row queued so far has been written.
    void waitForWrites();
    // Runs `done` on the queue after the writes queued so far, unless a new log drops it first.
    void whenWritten(std::function<void()> done);

    // What a waiting row of `amplitudes` points counts against the bound.
    static constexpr std::size_t queuedRowBytes(std::size_t amplitudes)
    {
        // Beside the amplitudes: the queued operation, its path and its stamp.
        return amplitudes * sizeof(int) + 256;
    }

    static QString fallingBehindText(const QString& path);
    static QString leftOutText(const QString& path, std::uint64_t rows);

private:
    // A row waiting for the queue to take it.
    struct WaitingRow {
        std::uint64_t log;
        QString path;
        LogRow row;
        std::size_t bytes;
    };

    // Prints the count of the current run of left-out rows, if any, and ends the run.
    void reportLeftOutRows();
    // On the worker: writes the rows waiting, each group of one log and file with one write,
    // unless a later log has started since the write was queued.
    void writeWaitingRows(std::uint64_t generation);
    // On the worker: the outcome of a write of `log`; a failure ends the log's writing.
    void written(std::uint64_t log, bool header, const QString& path, const FileResult& result);
    // On the worker: the default writers, into m_file.
    FileResult startFile(const std::vector<double>& frequenciesMHz, const QString& path);
    FileResult appendToFile(const std::vector<LogRow>& rows, std::size_t& rowsWritten);

    const std::size_t m_limit;
    const HeaderWriter m_header;
    const RowsWriter m_rows;
    const Failed m_failed;
    // The log whose header was written and whose writes have not failed; 0: none. Worker only.
    std::uint64_t m_writable = 0;
    // That log's file, with the default writers. Worker only.
    std::unique_ptr<LogFile> m_file;
    std::atomic<bool> m_replacesExistingFile { true };
    std::atomic<std::uint64_t> m_current { 0 };
    std::atomic<std::uint64_t> m_rowsQueued { 0 };
    std::atomic<std::uint64_t> m_rowsWritten { 0 };
    std::atomic<std::int64_t> m_fileBytes { 0 };
    std::atomic<bool> m_fileStarted { false };
    std::atomic<std::size_t> m_queuedRowBytes { 0 };

    std::mutex m_mutex;
    std::uint64_t m_leftOutRows = 0; // guarded by m_mutex
    QString m_leftOutPath; // guarded by m_mutex
    std::vector<WaitingRow> m_waiting; // guarded by m_mutex, oldest first
    bool m_writeQueued = false; // guarded by m_mutex: a write of the waiting rows is queued
    std::uint64_t m_writeGeneration = 1; // guarded by m_mutex: bumped by each new log

    // Last, so that its worker is gone before the state it uses.
    SerialQueue m_queue;
};
