/*
 * Opens files only when they are regular, giving reasons in plain words instead of blocking. A
 * non-resource path is checked by name, opened non-blocking, then checked again through the open
 * descriptor for kind and size. After that the descriptor is handed to QFile. readAll builds on
 * openForReading and also catches a file that grew after the size check.
 */
#include "platform/csv/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString RegularFile::notRegular(const QString& path)
{
    return QStringLiteral("%1 is not a regular file.").arg(path);
}

QString RegularFile::notRegularTarget(const QString& path)
{
    struct stat status {};
    // stat follows links. When nothing is there (stat fails) or it is a regular file, there is
    // nothing to object to.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return {};
    const QFileInfo info(path);
    // For a link, the reason names the canonical path it resolves to.
    if (info.isSymLink())
        return QStringLiteral("%1 links to %2, which is not a regular file.").arg(path, info.canonicalFilePath());
    return notRegular(path);
}

QString RegularFile::tooLarge(const QString& path, std::int64_t maximumSize)
{
    // Whole MiB read better: 64 × 1024 × 1024 gives "64 MiB", while 1.5 MiB is given in bytes.
    if (maximumSize >= (1 << 20) && maximumSize % (1 << 20) == 0)
        return QStringLiteral("%1 is larger than %2 MiB.").arg(path).arg(maximumSize >> 20);
    return QStringLiteral("%1 is larger than %2 bytes.").arg(path).arg(maximumSize);
}

QString RegularFile::openForReading(const QString& path, std::int64_t maximumSize, QFile& file)
{
    // Resources are opened by Qt directly; their size is only known once open.
    if (path.startsWith(QLatin1Char(':'))) {
        // A resource built into the program.
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            return file.errorString();
        return file.size() > maximumSize ? tooLarge(path, maximumSize) : QString();
    }
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return notRegular(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    struct stat status {};
    // fstat on the descriptor checks what was actually opened, not what the name pointed to at the
    // earlier check.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return notRegular(path);
    }
    if (status.st_size > maximumSize) {
        ::close(fd);
        return tooLarge(path, maximumSize);
    }
    // With AutoCloseHandle the QFile owns the descriptor once open succeeds; on failure it is
    // still closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return {};
}

QByteArray RegularFile::readAll(const QString& path, std::int64_t maximumSize, QString& reason)
{
    QFile file;
    reason = openForReading(path, maximumSize, file);
    if (!reason.isEmpty())
        return {};
    // The file may have grown since it was opened.
    const QByteArray bytes = file.read(maximumSize + 1);
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return {};
    }
    if (bytes.size() > maximumSize) {
        reason = tooLarge(path, maximumSize);
        return {};
    }
    return bytes;
}
