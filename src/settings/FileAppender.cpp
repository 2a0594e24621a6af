#include "settings/FileAppender.h"

#include "platform/csv/RegularFile.h"
#include "settings/ExactName.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool FileAppender::writeAll(int fd, const QByteArray& bytes, int& error, std::size_t& written)
{
    written = 0;
    const auto size = static_cast<std::size_t>(bytes.size());
    while (written < size) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

FileResult FileAppender::appendToURL(const QByteArray& bytes, const QString& path)
{
    return append(bytes, path, true);
}

FileResult FileAppender::appendToExistingFile(const QByteArray& bytes, const QString& path)
{
    return append(bytes, path, false);
}

FileResult FileAppender::append(const QByteArray& bytes, const QString& path, bool mayCreate)
{
    if (const QString refused = ExactName::refusal(path); !refused.isEmpty())
        return FileResult::failure(refused);
    // Not even opened: opening a device can do something of its own.
    if (const QString refused = RegularFile::notRegularTarget(path); !refused.isEmpty())
        return FileResult::failure(refused);
    const QByteArray nativePath = QFile::encodeName(path);
    bool created = false;
    // O_NONBLOCK: a FIFO at the path must not block the caller; it is refused below.
    constexpr int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(nativePath.constData(), flags);
    if (fd < 0 && errno == ENOENT && mayCreate) {
        // Only when there is no file: O_EXCL keeps a file that appeared meanwhile from being replaced.
        fd = ::open(nativePath.constData(), flags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0)
            created = true;
        else if (errno == EEXIST)
            fd = ::open(nativePath.constData(), flags);
    }
    if (fd < 0)
        return FileResult::failure(FileResult::systemReason(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return FileResult::failure(RegularFile::notRegular(path));
    }

    int error = 0;
    std::size_t written = 0;
    bool ok = writeAll(fd, bytes, error, written);
    // Appended whole or not at all: a short write (a full disk) is taken back, so that the next
    // append does not continue a broken line.
    if (!ok && !created)
        (void)::ftruncate(fd, status.st_size);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        // A file made by this call holds nothing worth keeping when its one write failed.
        if (created)
            ::unlink(nativePath.constData());
        return FileResult::failure(FileResult::systemReason(error));
    }
    return FileResult::success();
}

FileResult FileAppender::appendLineToURL(const QString& line, const QString& path)
{
    return appendToURL((line + QLatin1Char('\n')).toUtf8(), path);
}
