#include "monitoring/LoggingWriteQueue.h"

#include "settings/CSVReaderWriter.h"
#include "settings/ConsoleOutput.h"
#include "settings/LogDateFormatter.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <utility>

namespace {

FileResult writeHeaderToDisk(const std::vector<double>& frequenciesMHz, const QString& path)
{
    return CSVReaderWriter::sharedInstance().writeLogFrequenciesToCSV(frequenciesMHz, path);
}

FileResult writeRowsToDisk(const std::vector<LogRow>& rows, const QString& path)
{
    return CSVReaderWriter::sharedInstance().writeLogRowsToCSV(rows, path, LogDateFormatter(QLocale::system()));
}

} // namespace

LoggingWriteQueue::LoggingWriteQueue(
    Failed failed, std::size_t queuedRowBytesLimit, HeaderWriter header, RowsWriter rows)
    : m_limit(queuedRowBytesLimit)
    , m_header(header ? std::move(header) : HeaderWriter(writeHeaderToDisk))
    , m_rows(rows ? std::move(rows) : RowsWriter(writeRowsToDisk))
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
    }
    reportLeftOutRows();
    return log;
}

void LoggingWriteQueue::writeHeader(
    std::uint64_t log, std::vector<double> frequenciesMHz, const QString& path)
{
    m_queue.addOperation([this, log, frequenciesMHz = std::move(frequenciesMHz), path] {
        if (m_current == log)
            written(log, true, path, m_header(frequenciesMHz, path));
    });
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
            written(row->log, false, row->path, m_rows(group, row->path));
        }
        for (; row != end; ++row)
            bytes += row->bytes;
    }
    m_queuedRowBytes -= bytes;
}

void LoggingWriteQueue::written(std::uint64_t log, bool header, const QString& path, const FileResult& result)
{
    if (result) {
        if (header)
            m_writable = log;
        return;
    }
    m_writable = 0;
    if (m_failed)
        m_failed({ log, header, path, result.message, !header && !QFileInfo(path).isFile() });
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
