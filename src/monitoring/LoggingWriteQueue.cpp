#include "monitoring/LoggingWriteQueue.h"

#include "settings/CSVReaderWriter.h"
#include "settings/ConsoleOutput.h"
#include "settings/LogDateFormatter.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <utility>

LoggingWriteQueue::LoggingWriteQueue(
    Failed failed, std::size_t queuedRowBytesLimit, HeaderWriter header, RowsWriter rows)
    : m_limit(queuedRowBytesLimit)
    , m_header(header ? std::move(header)
                      : HeaderWriter([this](const std::vector<double>& frequenciesMHz, const QString& path) {
                            return startFile(frequenciesMHz, path);
                        }))
    , m_rows(rows ? std::move(rows)
                  : RowsWriter([this](const std::vector<LogRow>& rows, const QString&, std::size_t& rowsWritten) {
                        return appendToFile(rows, rowsWritten);
                    }))
    , m_failed(std::move(failed))
    , m_queue(QStringLiteral("com.Tarnwell.LogQueue"))
{
}

LoggingWriteQueue::~LoggingWriteQueue()
{
    m_queue.waitUntilAllOperationsAreFinished();
    reportLeftOutRows();
}

std::uint64_t LoggingWriteQueue::startLog()
{
    std::uint64_t log = 0;
    {
        // Nothing waiting belongs to the new log; the room it held is free at once.
        std::lock_guard lock(m_mutex);
        log = ++m_current;
        m_queue.cancelAll();
        for (const WaitingRow& waiting : m_waiting)
            m_queuedRowBytes -= waiting.bytes;
        m_waiting.clear();
        // A write of the earlier log's rows that is about to run takes nothing of the new one's.
        ++m_writeGeneration;
        m_writeQueued = false;
        m_rowsQueued = 0;
    }
    reportLeftOutRows();
    return log;
}

void LoggingWriteQueue::writeHeader(
    std::uint64_t log, std::vector<double> frequenciesMHz, const QString& path)
{
    m_queue.addOperation([this, log, frequenciesMHz = std::move(frequenciesMHz), path] {
        if (m_current != log)
            return;
        // The earlier log's file is let go first: a new log on the same file is no second run.
        m_file.reset();
        m_writable = 0;
        m_rowsWritten = 0;
        m_fileBytes = 0;
        m_fileStarted = false;
        written(log, true, path, m_header(frequenciesMHz, path));
    });
}

void LoggingWriteQueue::endLog(std::uint64_t log)
{
    m_queue.addOperation([this, log] {
        if (m_current != log)
            return;
        m_file.reset();
        m_writable = 0;
    });
}

LoggingWriteQueue::Progress LoggingWriteQueue::progress() const
{
    return { m_rowsQueued, m_rowsWritten, m_fileBytes, m_fileStarted };
}

FileResult LoggingWriteQueue::startFile(const std::vector<double>& frequenciesMHz, const QString& path)
{
    FileResult result;
    m_file = CSVReaderWriter::sharedInstance().startLog(frequenciesMHz, path, result, m_replacesExistingFile);
    return result;
}

FileResult LoggingWriteQueue::appendToFile(const std::vector<LogRow>& rows, std::size_t& rowsWritten)
{
    rowsWritten = 0;
    if (!m_file)
        return FileResult::failure(QStringLiteral("The log has ended."));
    return CSVReaderWriter::sharedInstance().writeLogRowsToCSV(
        rows, *m_file, LogDateFormatter(QLocale::system()), rowsWritten);
}

void LoggingWriteQueue::appendRow(
    std::uint64_t log, std::vector<int> amplitudes, const QString& path, const QDateTime& moment)
{
    const std::size_t bytes = queuedRowBytes(amplitudes.size());
    bool caughtUp = false;
    {
        std::lock_guard lock(m_mutex);
        const std::size_t queued = m_queuedRowBytes;
        // Once rows are left out, only a log that has worked off half the bound has caught up, so
        // that a disk just slower than the scans does not flip the log in and out every row.
        const std::size_t room = m_leftOutRows > 0 ? m_limit / 2 : m_limit;
        // An empty queue takes any row, however wide.
        if (queued > 0 && queued + bytes > room) {
            if (m_leftOutRows++ == 0) {
                m_leftOutPath = path;
                ConsoleOutput::printLine(fallingBehindText(path));
            }
            return;
        }
        m_queuedRowBytes += bytes;
        if (log == m_current)
            ++m_rowsQueued;
        caughtUp = m_leftOutRows > 0;
        // The room is given back once the row is written or dropped.
        m_waiting.push_back({ log, path, { std::move(amplitudes), moment }, bytes });
        // The rows of the scans delivered together (one read of the line) wake the worker at the
        // delivery's end and go to the disk with one write.
        if (!std::exchange(m_writeQueued, true))
            m_queue.addOperationWakingAtHandOff(
                [this, generation = m_writeGeneration] { writeWaitingRows(generation); });
    }
    if (caughtUp)
        reportLeftOutRows();
}

void LoggingWriteQueue::writeWaitingRows(std::uint64_t generation)
{
    std::vector<WaitingRow> rows;
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_writeGeneration)
            return;
        rows.swap(m_waiting);
        m_writeQueued = false;
    }
    std::size_t bytes = 0;
    std::vector<LogRow> group;
    for (auto row = rows.begin(); row != rows.end();) {
        const auto end = std::find_if(row, rows.end(),
            [&](const WaitingRow& other) { return other.log != row->log || other.path != row->path; });
        if (m_current == row->log && m_writable == row->log) {
            group.clear();
            for (auto member = row; member != end; ++member)
                group.push_back(std::move(member->row));
            std::size_t rowsWritten = 0;
            const FileResult result = m_rows(group, row->path, rowsWritten);
            m_rowsWritten += rowsWritten;
            written(row->log, false, row->path, result);
        }
        for (; row != end; ++row)
            bytes += row->bytes;
    }
    m_queuedRowBytes -= bytes;
}

void LoggingWriteQueue::written(std::uint64_t log, bool header, const QString& path, const FileResult& result)
{
    if (m_file)
        m_fileBytes = m_file->size();
    if (result) {
        if (header) {
            m_writable = log;
            m_fileStarted = true;
        }
        return;
    }
    m_writable = 0;
    const bool fileGone = !header && (m_file ? m_file->isRemoved() : !QFileInfo(path).isFile());
    QString movedTo;
    bool nameLost = false;
    if (!header && m_file && !fileGone && !m_file->isAtPath()) {
        movedTo = m_file->currentName();
        nameLost = movedTo.isEmpty();
    }
    // The file is let go at once: a failed log holds no lock.
    m_file.reset();
    if (m_failed)
        m_failed({ log, header, path, result.message, fileGone, movedTo, nameLost });
}

void LoggingWriteQueue::waitForWrites()
{
    m_queue.waitUntilAllOperationsAreFinished();
}

void LoggingWriteQueue::whenWritten(std::function<void()> done)
{
    m_queue.addOperation(std::move(done));
}

void LoggingWriteQueue::reportLeftOutRows()
{
    std::lock_guard lock(m_mutex);
    if (m_leftOutRows == 0)
        return;
    ConsoleOutput::printLine(leftOutText(m_leftOutPath, m_leftOutRows));
    m_leftOutRows = 0;
    m_leftOutPath.clear();
}

QString LoggingWriteQueue::fallingBehindText(const QString& path)
{
    return QStringLiteral(
        "The log %1 is not keeping up with the scans: rows are left out until it catches up")
        .arg(path);
}

QString LoggingWriteQueue::leftOutText(const QString& path, std::uint64_t rows)
{
    return QStringLiteral("Rows left out of the log %1: %2").arg(path, QString::number(rows));
}
