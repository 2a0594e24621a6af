#include "settings/FileAppender.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeAll(int fd, const char* data, std::size_t size, int& error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

FileResult FileAppender::appendToURL(const QByteArray& bytes, const QString& path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    bool created = false;
    int fd = ::open(nativePath.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // Only when there is no file: O_EXCL keeps a file that appeared meanwhile from being replaced.
        fd = ::open(nativePath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            created = true;
        else if (errno == EEXIST)
            fd = ::open(nativePath.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    }
    if (fd < 0)
        return FileResult::failure(systemReason(errno));

    int error = 0;
    bool ok = writeAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()), error);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        // A file made by this call holds nothing worth keeping when its one write failed.
        if (created)
            ::unlink(nativePath.constData());
        return FileResult::failure(systemReason(error));
    }
    return FileResult::success();
}

FileResult FileAppender::appendLineToURL(const QString& line, const QString& path)
{
    return appendToURL((line + QLatin1Char('\n')).toUtf8(), path);
}
