#include "settings/ConsoleOutput.h"

#include <cerrno>
#include <cstdio>
#include <mutex>

void ConsoleOutput::printLine(const QString& line)
{
    static std::mutex mutex;
    // Once its reader left, the program goes on without its console.
    static bool gone = false;
    const QByteArray bytes = line.toUtf8() + '\n';
    std::lock_guard lock(mutex);
    if (!gone)
        gone = !ConsoleOutput::write(stdout, bytes);
}

bool ConsoleOutput::write(std::FILE* stream, const QByteArray& bytes)
{
    errno = 0;
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    if (std::fflush(stream) == 0 && !std::ferror(stream))
        return true;
    const bool readerLeft = errno == EPIPE;
    // Anything else (a full disk under a redirection) may pass: the next line tries again.
    std::clearerr(stream);
    return !readerLeft;
}
