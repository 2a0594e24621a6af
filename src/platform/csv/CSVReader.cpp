/*
 * Reads a text file on the global thread pool in 64 KiB blocks and splits it into lines at '\n'
 * and fields at ','. perLine runs on the worker for each line, and progress runs after each block.
 * The outcome is then posted to the main thread through the application object. It is dropped
 * there if a given context has been destroyed. File size, line length and line count are checked
 * as the data arrives, and the first limit crossed ends the read with a reason.
 */
#include "platform/csv/CSVReader.h"

#include "platform/csv/RegularFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QThreadPool>

namespace {

constexpr qint64 blockSize = 64 * 1024;

// Fields are views into `line`, not copies. "a,,b" gives "a", "", "b"; an empty line gives one
// empty field, and a trailing comma gives a final empty one.
void splitFields(std::string_view line, CSVReader::Fields& fields)
{
    fields.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

QString lineTooLong(const QString& path)
{
    return QStringLiteral("%1 has a line longer than %2 bytes.").arg(path).arg(CSVReader::maximumLineLength);
}

QString tooManyLines(const QString& path)
{
    return QStringLiteral("%1 has more than %2 lines.").arg(path).arg(CSVReader::maximumLineCount);
}

} // namespace

void CSVReader::readLines(const QString& path, std::function<void(const Fields&)> perLine, Progress progress,
    std::function<void(bool ok, const QString& reason)> done, QObject* context)
{
    // hasContext tells "no context given", which always finishes, apart from "context given and
    // since destroyed", which drops the completion.
    QPointer<QObject> guard = context;
    const bool hasContext = context != nullptr;
    // Always posted to the application object; the context is checked on the main thread, where it
    // lives, so that a context dying meanwhile is seen without a race.
    auto finishOnMain = [guard, hasContext, done = std::move(done)](bool ok, const QString& reason) mutable {
        QCoreApplication* app = QCoreApplication::instance();
        // With no application instance there is nowhere to post, so the completion is dropped.
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [guard, hasContext, done = std::move(done), ok, reason]() {
                if (hasContext && !guard)
                    return;
                done(ok, reason);
            },
            Qt::QueuedConnection);
    };

    QThreadPool::globalInstance()->start([path, perLine = std::move(perLine), progress = std::move(progress),
                                             finishOnMain = std::move(finishOnMain)]() mutable {
        struct Outcome {
            bool ok;
            QString reason;
        };
        const auto readAll = [&]() -> Outcome {
            QFile file;
            if (const QString reason = RegularFile::openForReading(path, maximumFileSize, file);
                !reason.isEmpty()) {
                return Outcome { false, reason };
            }
            const qint64 total = file.size();
            qint64 done = 0;
            std::size_t lines = 0;
            std::string pending;
            Fields fields;
            std::vector<char> block(blockSize);
            for (;;) {
                const qint64 n = file.read(block.data(), blockSize);
                if (n < 0) {
                    return Outcome { false, file.errorString() };
                }
                if (n == 0)
                    break;
                done += n;
                // Counted from the bytes actually read, not from the size at open, so a file that
                // grows past the limit while being read still fails.
                if (done > maximumFileSize) {
                    return Outcome { false, RegularFile::tooLarge(path, maximumFileSize) };
                }
                pending.append(block.data(), static_cast<std::size_t>(n));
                std::size_t start = 0;
                // `start` marks the first byte of `pending` not yet handed out; each pass consumes
                // one complete line.
                for (std::size_t nl = pending.find('\n'); nl != std::string::npos;
                     nl = pending.find('\n', start)) {
                    // The length excludes the '\n', so a 4096-byte line passes and a 4097-byte one
                    // fails.
                    if (nl - start > maximumLineLength) {
                        return Outcome { false, lineTooLong(path) };
                    }
                    if (++lines > maximumLineCount) {
                        return Outcome { false, tooManyLines(path) };
                    }
                    // The views point into `pending`, which is erased and appended to afterwards,
                    // so perLine must not keep them past its call.
                    splitFields(std::string_view(pending).substr(start, nl - start), fields);
                    perLine(fields);
                    start = nl + 1;
                }
                // Only the unfinished tail is kept. If it is already over the limit, that line is
                // too long whatever follows.
                pending.erase(0, start);
                if (pending.size() > maximumLineLength) {
                    return Outcome { false, lineTooLong(path) };
                }
                if (progress)
                    progress(done, total);
            }
            // A last line without '\n' still counts toward the line limit and is handed out.
            if (!pending.empty()) {
                if (++lines > maximumLineCount) {
                    return Outcome { false, tooManyLines(path) };
                }
                splitFields(pending, fields);
                perLine(fields);
            }
            return Outcome { true, QString() };
        };
        const Outcome outcome = readAll();
        // The caller's callbacks, and all they hold, are let go here before the main thread is told,
        // so that nothing of theirs is touched on this thread once the completion runs.
        perLine = nullptr;
        progress = nullptr;
        finishOnMain(outcome.ok, outcome.reason);
    });
}
