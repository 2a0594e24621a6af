#include "platform/csv/CSVReader.h"

#include "platform/csv/RegularFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QThreadPool>

namespace {

constexpr qint64 blockSize = 64 * 1024;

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
    QPointer<QObject> guard = context;
    const bool hasContext = context != nullptr;
    // Always posted to the application object; the context is checked on the main thread, where it
    // lives, so that a context dying meanwhile is seen without a race.
    auto finishOnMain = [guard, hasContext, done = std::move(done)](bool ok, const QString& reason) mutable {
        QCoreApplication* app = QCoreApplication::instance();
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
        QFile file;
        if (const QString reason = RegularFile::openForReading(path, maximumFileSize, file); !reason.isEmpty()) {
            finishOnMain(false, reason);
            return;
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
                finishOnMain(false, file.errorString());
                return;
            }
            if (n == 0)
                break;
            done += n;
            if (done > maximumFileSize) {
                finishOnMain(false, RegularFile::tooLarge(path, maximumFileSize));
                return;
            }
            pending.append(block.data(), static_cast<std::size_t>(n));
            std::size_t start = 0;
            for (std::size_t nl = pending.find('\n'); nl != std::string::npos;
                 nl = pending.find('\n', start)) {
                if (nl - start > maximumLineLength) {
                    finishOnMain(false, lineTooLong(path));
                    return;
                }
                if (++lines > maximumLineCount) {
                    finishOnMain(false, tooManyLines(path));
                    return;
                }
                splitFields(std::string_view(pending).substr(start, nl - start), fields);
                perLine(fields);
                start = nl + 1;
            }
            pending.erase(0, start);
            if (pending.size() > maximumLineLength) {
                finishOnMain(false, lineTooLong(path));
                return;
            }
            if (progress)
                progress(done, total);
        }
        if (!pending.empty()) {
            if (++lines > maximumLineCount) {
                finishOnMain(false, tooManyLines(path));
                return;
            }
            splitFields(pending, fields);
            perLine(fields);
        }
        finishOnMain(true, QString());
    });
}
