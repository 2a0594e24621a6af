#include "settings/ConsoleOutput.h"

#include <cstdio>
#include <mutex>

void ConsoleOutput::printLine(const QString& line)
{
    static std::mutex mutex;
    // Once a write failed (a reader that left), the rest would fail too: the program goes on
    // without its console.
    static bool gone = false;
    const QByteArray bytes = line.toUtf8() + '\n';
    std::lock_guard lock(mutex);
    if (gone)
        return;
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    gone = std::fflush(stdout) != 0 || std::ferror(stdout);
}
