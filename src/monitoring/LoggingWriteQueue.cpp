#include "monitoring/LoggingWriteQueue.h"

#include "settings/CSVReaderWriter.h"
#include "settings/ConsoleOutput.h"
#include "settings/LogDateFormatter.h"

#include <QFileInfo>
#include <QLocale>
#include <memory>

namespace {

FileResult writeHeaderToDisk(const std::vector<double>& frequenciesMHz, const QString& path)
{
    return CSVReaderWriter::sharedInstance().writeLogFrequenciesToCSV(frequenciesMHz, path);
}

FileResult writeRowToDisk(const std::vector<int>& amplitudes, const QString& path, const QDateTime& moment)
{
    const LogDateFormatter stamp(QLocale::system(), [moment] { return moment; });
    return CSVReaderWriter::sharedInstance().writeLogAmplitudesToCSV(amplitudes, path, stamp);
}

} // namespace

LoggingWriteQueue::LoggingWriteQueue(
    Failed failed, std::size_t queuedRowBytesLimit, HeaderWriter header, RowWriter row)
    : m_limit(queuedRowBytesLimit)
    , m_header(header ? std::move(header) : HeaderWriter(writeHeaderToDisk))
    , m_row(row ? std::move(row) : RowWriter(writeRowToDisk))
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
    const std::uint64_t log = ++m_current;
    // Nothing waiting belongs to the new log; the room it held is free at once.
    m_queue.cancelAll();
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
    {
        std::lock_guard lock(m_leftOutMutex);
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
    }
    reportLeftOutRows();
    // Gives the room back once the row is written or dropped.
    std::shared_ptr<void> reservation(nullptr, [this, bytes](void*) { m_queuedRowBytes -= bytes; });
    m_queue.addOperation(
        [this, log, amplitudes = std::move(amplitudes), path, moment, reservation = std::move(reservation)] {
            if (m_current == log && m_writable == log)
                written(log, false, path, m_row(amplitudes, path, moment));
        });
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
    std::lock_guard lock(m_leftOutMutex);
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
