#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// Reads a text file of records: fields split at every ',', lines ended by '\n'. A '\r' before the
// '\n' stays at the end of the last field; the empty text after a final '\n' is not a line, while
// a last line without '\n' is. No quoting: our own files never quote.
//
// Only regular files are read (a FIFO or device fails at once instead of blocking), and a file over
// maximumFileSize, with a line over maximumLineLength or with more than maximumLineCount lines fails
// as an unreadable one does; traces of the analyzer are a few MiB with lines of a few dozen bytes.
// The line count bounds memory too: every line becomes a record, so 64 MiB of bare line ends
// would otherwise hold tens of millions of them.
//
// The file is read and mapped on a worker thread. The failure and finish callbacks always run later
// on the main thread (never inside read()), and are dropped when `context` is destroyed first.
class CSVReader {
public:
    using Fields = std::vector<std::string_view>;

    static constexpr std::int64_t maximumFileSize = 64 * 1024 * 1024;
    static constexpr std::size_t maximumLineLength = 4096;
    static constexpr std::size_t maximumLineCount = std::size_t { 1 } << 22;

    template <typename Record> using Mapper = std::function<Record(const Fields& fields)>;
    template <typename Record> using Finish = std::function<void(std::vector<Record> records)>;
    using Failure = std::function<void(const QString& reason)>;
    // Called on the worker thread after each block read: bytes read so far and the file size.
    using Progress = std::function<void(std::int64_t done, std::int64_t total)>;

    template <typename Record>
    static void read(const QString& path, Mapper<Record> mapper, Failure failure, Progress progress,
        Finish<Record> finish, QObject* context = nullptr)
    {
        auto records = std::make_shared<std::vector<Record>>();
        readLines(
            path,
            [records, mapper = std::move(mapper)](
                const Fields& fields) { records->push_back(mapper(fields)); },
            std::move(progress),
            [records, failure = std::move(failure), finish = std::move(finish)](
                bool ok, const QString& reason) {
                if (!ok) {
                    if (failure)
                        failure(reason);
                } else if (finish) {
                    finish(std::move(*records));
                }
            },
            context);
    }

private:
    // Runs `perLine` for every line on a worker thread, then `done` on the main thread.
    static void readLines(const QString& path, std::function<void(const Fields&)> perLine, Progress progress,
        std::function<void(bool ok, const QString& reason)> done, QObject* context);
};
