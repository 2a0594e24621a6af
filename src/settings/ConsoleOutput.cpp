/*
 * Writes diagnostic lines to standard output. printLine first escapes control characters through
 * oneLine, then hands the line to write under a mutex; once write reports that the pipe's reader
 * left, every later line is dropped.
 */
#include "settings/ConsoleOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>

void ConsoleOutput::printLine(const QString& line)
{
    static std::mutex mutex;
    // Once its reader left, the program goes on without its console.
    static bool gone = false;
    const QByteArray bytes = oneLine(line).toUtf8() + '\n';
    std::lock_guard lock(mutex);
    if (!gone)
        gone = !ConsoleOutput::write(stdout, bytes);
}

bool ConsoleOutput::write(std::FILE* stream, const QByteArray& bytes)
{
    // Cleared so that an EPIPE seen below comes from this write.
    errno = 0;
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    if (std::fflush(stream) == 0 && !std::ferror(stream))
        return true;
    const bool readerLeft = errno == EPIPE;
    // Anything else (a full disk under a redirection) may pass: the next line tries again.
    std::clearerr(stream);
    return !readerLeft;
}

QString ConsoleOutput::oneLine(const QString& text)
{
    // C0 controls and DEL through the C1 range: "a" followed by U+0001 becomes "a\x01".
    const auto isControl = [](QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0); };
    if (std::none_of(text.begin(), text.end(), isControl))
        return text;
    QString line;
    line.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (!isControl(c))
            line += c;
        else if (c == QLatin1Char('\n'))
            line += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            line += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            line += QLatin1String("\\t");
        else
            line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    }
    return line;
}
