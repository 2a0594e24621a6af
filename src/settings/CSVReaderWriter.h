#pragma once

#include "settings/ExportTraceFormat.h"
#include "settings/FileResult.h"
#include "settings/LogDateFormatter.h"
#include "settings/LogFile.h"
#include "settings/LogRow.h"

#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Trace files (export, reference and comparison traces, the demo trace) and log files.
//
// Reads return at once; their completion always runs later on the main thread, and never when the
// optional `context` object has been destroyed by then. Writes are synchronous and may be called
// from any thread; writes to log files are serialised.
class CSVReaderWriter {
public:
    static CSVReaderWriter& sharedInstance();

    CSVReaderWriter(const CSVReaderWriter&) = delete;
    CSVReaderWriter& operator=(const CSVReaderWriter&) = delete;

    // Writes one line per point (as many as the shorter array has), atomically. Prints
    // "Trace exported to <path>" on success; a failure leaves any earlier file intact.
    FileResult saveTraceToCSV(const std::vector<int>& amplitudes, const std::vector<double>& frequencies,
        const QString& path, ExportTraceFormat fileFormat);

    // Both arrays present, or both absent when a line is not two numbers. An unreadable file calls
    // back with both absent, then prints "failed".
    using TraceCompletion = std::function<void(
        std::optional<std::vector<double>> csvFrequencies, std::optional<std::vector<int>> csvAmplitudes)>;
    void readFrequenciesAndAmplitudesFromCSV(
        const QString& path, TraceCompletion completion, QObject* context = nullptr);

    // The second number of every line. An unreadable or malformed file prints
    // "The CSV file couldn't be read." and never calls back.
    using AmplitudesCompletion = std::function<void(std::vector<int> csvAmplitudes)>;
    void readAmplitudesFromCSV(
        const QString& path, AmplitudesCompletion completion, QObject* context = nullptr);

    // Starts a log file afresh with its header (replacing the file atomically).
    FileResult writeLogFrequenciesToCSV(const std::vector<double>& frequencies, const QString& path);
    // Appends one time-stamped row to the file its header started; never replaces the file, nor
    // makes a new one when it was removed.
    FileResult writeLogAmplitudesToCSV(
        const std::vector<int>& amplitudes, const QString& path, const LogDateFormatter& dateFormatter);

    // A log run's writer: the header starts the run's file (see LogFile), which its rows then go
    // into and nowhere else. Neither prints: the run reports its failure once.
    std::unique_ptr<LogFile> startLog(const std::vector<double>& frequencies, const QString& path, FileResult& result,
        bool replaceExisting = true);
    // Appends the rows, in order and each stamped with its own moment, with one write; at a row
    // that cannot be written, the rows before it stay whole in the file and nothing of it or the
    // rest does. `rowsWritten` counts the rows that went in.
    FileResult writeLogRowsToCSV(const std::vector<LogRow>& rows, LogFile& file,
        const LogDateFormatter& dateFormatter, std::size_t& rowsWritten);

    // The texts the writers put in files.
    static std::string traceLine(double frequencyMHz, int amplitude, ExportTraceFormat fileFormat);
    static QByteArray logHeader(const std::vector<double>& frequencies);
    static QByteArray logRow(const QString& timeStamp, const std::vector<int>& amplitudes);
    static void appendLogRow(QByteArray& out, const QByteArray& timeStamp, const std::vector<int>& amplitudes);

private:
    CSVReaderWriter() = default;

    std::mutex logMutex;
    // The stamp of the last row written to a log, by the second of its moment (guarded by logMutex).
    struct LastStamp {
        qint64 second;
        QLocale locale;
        QByteArray text;
    };
    std::optional<LastStamp> lastStamp;
};
