/*
 * Turns traces and logs into the CSV text this program writes, and reads traces back. A read hands
 * CSVReader a per-line parser and a finishing callback. The parser makes each line a record,
 * marked unusable when it is not numbers, and the finisher checks every record, so one bad line
 * fails the whole file. A trace save builds its whole text before one write. Logs start with
 * logHeader through LogFile, then take rows built by appendLogRow under logMutex, which also
 * guards the cached stamp of the last row.
 */
#include "settings/CSVReaderWriter.h"

#include "platform/csv/CSVReader.h"
#include "settings/ConsoleOutput.h"
#include "settings/FileAppender.h"
#include "settings/WholeFileWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// printf-style "%.Nf" without the C locale's say: always a point, ties rounded as printf does.
std::string fixed(double value, int decimals)
{
    // 400 characters hold the 309 integer digits of the largest double, plus the sign, the point
    // and the two or three decimals asked for here.
    char buffer[400];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string integer(long long value)
{
    // 24 characters hold the longest long long, "-9223372036854775808", which is 20.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<double> readDouble(std::string_view text)
{
    // from_chars takes no '+', which a number typed by hand may carry.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be the number: "3.5 dB" stops early and is refused.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Field 2 as the trace layouts leave it: a space after the comma and a '\r' before the line end.
std::optional<double> readSecondField(std::string_view text)
{
    std::string cleaned;
    cleaned.reserve(text.size());
    // Spaces and carriage returns go wherever they stand, so " -72.0\r" reads as -72.
    for (char c : text) {
        if (c != ' ' && c != '\r')
            cleaned.push_back(c);
    }
    return readDouble(cleaned);
}

// Truncated toward zero; none when not finite or outside what an amplitude array holds.
std::optional<int> amplitudeFrom(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Truncated before the range check: -72.9 gives -72, and 3e9 gives none.
    const double truncated = std::trunc(value);
    if (truncated < std::numeric_limits<int>::min() || truncated > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(truncated);
}

struct TracePoint {
    bool valid = false;
    double frequency = 0;
    int amplitude = 0;
};

} // namespace

CSVReaderWriter& CSVReaderWriter::sharedInstance()
{
    // Made once and never deleted, so it outlives other statics at exit.
    static CSVReaderWriter* instance = new CSVReaderWriter();
    return *instance;
}

std::string CSVReaderWriter::traceLine(double frequencyMHz, int amplitude, ExportTraceFormat fileFormat)
{
    std::string frequency = fixed(frequencyMHz, 3);
    // Wireless Workbench keeps three decimals, a space and a trailing ".0": 470.1 and -72 give
    // "470.100, -72.0\r\n".
    if (fileFormat == ExportTraceFormat::Wireless_Workbench)
        return frequency + ", " + integer(amplitude) + ".0\r\n";
    // Other formats drop trailing zeros and a bare point: 470.100 becomes "470.1" and 470.000
    // becomes "470", so the line reads "470,-72\n".
    if (frequency.find('.') != std::string::npos) {
        while (!frequency.empty() && frequency.back() == '0')
            frequency.pop_back();
        if (!frequency.empty() && frequency.back() == '.')
            frequency.pop_back();
    }
    return frequency + "," + integer(amplitude) + "\n";
}

FileResult CSVReaderWriter::saveTraceToCSV(const std::vector<int>& amplitudes,
    const std::vector<double>& frequencies, const QString& path, ExportTraceFormat fileFormat)
{
    std::string text;
    // Points past the shorter array are dropped, not padded.
    const std::size_t count = std::min(amplitudes.size(), frequencies.size());
    for (std::size_t i = 0; i < count; ++i)
        text += traceLine(frequencies[i], amplitudes[i], fileFormat);
    FileResult result = WholeFileWriter::write(path, QByteArray::fromStdString(text));
    if (result)
        ConsoleOutput::printLine(QStringLiteral("Trace exported to ") + path);
    return result;
}

void CSVReaderWriter::readFrequenciesAndAmplitudesFromCSV(
    const QString& path, TraceCompletion completion, QObject* context)
{
    // The completion is shared so that the failure and finishing callbacks, each holding a copy of
    // the pointer, call the one object.
    auto shared = std::make_shared<TraceCompletion>(std::move(completion));
    CSVReader::read<TracePoint>(
        path,
        [](const CSVReader::Fields& fields) {
            TracePoint point;
            // Exactly two fields; a third field makes the line unusable.
            if (fields.size() != 2)
                return point;
            const std::optional<double> frequency = readDouble(fields[0]);
            const std::optional<double> amplitude = readSecondField(fields[1]);
            if (!frequency || !amplitude)
                return point;
            const std::optional<int> whole = amplitudeFrom(*amplitude);
            if (!whole)
                return point;
            return TracePoint { true, *frequency, *whole };
        },
        [shared](const QString&) {
            (*shared)(std::nullopt, std::nullopt);
            ConsoleOutput::printLine(QStringLiteral("failed"));
        },
        {},
        [shared](std::vector<TracePoint> points) {
            std::vector<double> frequencies;
            std::vector<int> amplitudes;
            frequencies.reserve(points.size());
            amplitudes.reserve(points.size());
            for (const TracePoint& point : points) {
                // The first unusable line answers with both arrays absent and nothing partial; a
                // file with no lines answers with two empty arrays.
                if (!point.valid) {
                    (*shared)(std::nullopt, std::nullopt);
                    return;
                }
                frequencies.push_back(point.frequency);
                amplitudes.push_back(point.amplitude);
            }
            (*shared)(std::move(frequencies), std::move(amplitudes));
        },
        context);
}

void CSVReaderWriter::readAmplitudesFromCSV(
    const QString& path, AmplitudesCompletion completion, QObject* context)
{
    auto shared = std::make_shared<AmplitudesCompletion>(std::move(completion));
    // Failure only prints; the completion is then never called.
    auto fail = []() { ConsoleOutput::printLine(QStringLiteral("The CSV file couldn't be read.")); };
    CSVReader::read<std::optional<int>>(
        path,
        [](const CSVReader::Fields& fields) -> std::optional<int> {
            // Two or more fields; the first must be a number but is not kept, so "470.1,-72,x"
            // gives -72.
            if (fields.size() < 2 || !readDouble(fields[0]))
                return std::nullopt;
            const std::optional<double> amplitude = readSecondField(fields[1]);
            if (!amplitude)
                return std::nullopt;
            return amplitudeFrom(*amplitude);
        },
        [fail](const QString&) { fail(); }, {},
        [shared, fail](std::vector<std::optional<int>> records) {
            std::vector<int> amplitudes;
            amplitudes.reserve(records.size());
            for (const std::optional<int>& record : records) {
                // One unusable line fails the whole file.
                if (!record) {
                    fail();
                    return;
                }
                amplitudes.push_back(*record);
            }
            (*shared)(std::move(amplitudes));
        },
        context);
}

QByteArray CSVReaderWriter::logHeader(const std::vector<double>& frequencies)
{
    // Three blank lines and an empty time column, then one column per frequency at two decimals:
    // {470, 470.5} gives "\r\n\r\n\r\n  ,  , 470.00, 470.50\n".
    std::string text = "\r\n\r\n\r\n  ,  ";
    for (double frequency : frequencies)
        text += ", " + fixed(frequency, 2);
    text += "\n";
    return QByteArray::fromStdString(text);
}

QByteArray CSVReaderWriter::logRow(const QString& timeStamp, const std::vector<int>& amplitudes)
{
    QByteArray row;
    appendLogRow(row, timeStamp.toUtf8(), amplitudes);
    return row;
}

void CSVReaderWriter::appendLogRow(QByteArray& out, const QByteArray& timeStamp, const std::vector<int>& amplitudes)
{
    // Written straight into the row: a log takes hundreds of rows a second.
    constexpr qsizetype widest = 2 + 11; // ", " and an int
    const qsizetype start = out.size();
    // Sized for the widest row, then cut back: stamp "12:00" with {-72, 5} reserves 5+3+26+1 = 35
    // bytes, writes "12:00,  , -72, 5\n" (17 bytes) and keeps 17.
    out.resize(start + timeStamp.size() + 3 + static_cast<qsizetype>(amplitudes.size()) * widest + 1);
    char* p = out.data() + start;
    p = std::copy(timeStamp.begin(), timeStamp.end(), p);
    p = std::copy_n(",  ", 3, p);
    for (const int amplitude : amplitudes) {
        *p++ = ',';
        *p++ = ' ';
        // Bounded to 11 characters, the length of -2147483648.
        p = std::to_chars(p, p + 11, amplitude).ptr;
    }
    *p++ = '\n';
    out.truncate(p - out.constData());
}

FileResult CSVReaderWriter::writeLogFrequenciesToCSV(
    const std::vector<double>& frequencies, const QString& path)
{
    FileResult result;
    // The file is let go at once: nothing holds it between the stateless writes.
    startLog(frequencies, path, result);
    if (!result)
        ConsoleOutput::printLine(
            QStringLiteral("Could not write the log header to %1: %2").arg(path, result.message));
    return result;
}

std::unique_ptr<LogFile> CSVReaderWriter::startLog(
    const std::vector<double>& frequencies, const QString& path, FileResult& result, bool replaceExisting)
{
    return LogFile::start(path, logHeader(frequencies), result, replaceExisting);
}

FileResult CSVReaderWriter::writeLogRowsToCSV(
    const std::vector<LogRow>& rows, LogFile& file, const LogDateFormatter& dateFormatter, std::size_t& rowsWritten)
{
    QByteArray bytes;
    std::vector<qsizetype> rowEnds;
    rowEnds.reserve(rows.size());
    // Fetched before the lock; a change of locale forces a new stamp below.
    const QLocale locale = dateFormatter.stampLocale();
    // Held through the file append as well, so a batch never interleaves with a single row from
    // writeLogAmplitudesToCSV.
    std::lock_guard lock(logMutex);
    for (const LogRow& row : rows) {
        // A stamp shows the minute, and rendering one looks at the time zone: rows of the same
        // second share it, also across writes.
        const qint64 msecs = row.moment.toMSecsSinceEpoch();
        // Floor division, so moments before the epoch group by their own second: -1500 ms gives
        // second -2, not -1.
        const qint64 second = msecs / 1000 - (msecs % 1000 < 0 ? 1 : 0);
        // An invalid moment drops the cache and is formatted on its own, so the next valid row
        // renders afresh.
        if (!row.moment.isValid())
            lastStamp.reset();
        else if (!lastStamp || lastStamp->second != second || lastStamp->locale != locale)
            lastStamp = LastStamp { second, locale, dateFormatter.string(row.moment).toUtf8() };
        appendLogRow(bytes, lastStamp ? lastStamp->text : dateFormatter.string(row.moment).toUtf8(), row.amplitudes);
        // Each row's end offset lets LogFile tell how many whole rows went in.
        rowEnds.push_back(bytes.size());
    }
    return file.append(bytes, rowEnds, rowsWritten);
}

FileResult CSVReaderWriter::writeLogAmplitudesToCSV(
    const std::vector<int>& amplitudes, const QString& path, const LogDateFormatter& dateFormatter)
{
    // The stamp is the current time, formatted before the lock is taken.
    const QByteArray row = logRow(dateFormatter.stringForCurrentDate(), amplitudes);
    std::lock_guard lock(logMutex);
    FileResult result = FileAppender::appendToExistingFile(row, path);
    if (!result)
        ConsoleOutput::printLine(
            QStringLiteral("Could not append a row to the log %1: %2").arg(path, result.message));
    return result;
}
