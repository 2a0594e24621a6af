#include "settings/LogFile.h"

#include "platform/csv/RegularFile.h"
#include "settings/FileAppender.h"
#include "settings/WriteTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Takes the run's lock on `fd` without waiting; false only when another open file holds it. A file
// system that keeps no locks (NFS without its lock service) is logged to unlocked, as before locks.
bool lockNow(int fd)
{
    int status = 0;
    do
        status = ::flock(fd, LOCK_EX | LOCK_NB);
    while (status != 0 && errno == EINTR);
    return status == 0 || errno != EWOULDBLOCK;
}

// The file at `path`, opened only to hold its lock (never truncated, never blocking on a FIFO);
// -1 and errno when it does not open.
int openForLock(const QByteArray& path)
{
    constexpr int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(path.constData(), O_RDONLY | flags);
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.constData(), O_WRONLY | flags);
    return fd;
}

// Gives `from` the name `to` only where nothing has that name yet.
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without it: a hard link is made only where no name is.
    if (::link(from.constData(), to.constData()) != 0)
        return -1;
    ::unlink(from.constData());
    return 0;
}

// A file descriptor closed when it goes, unless released.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

} // namespace

LogFile::LogFile(QString path, int fd)
    : m_path(std::move(path))
    , m_fd(fd)
{
}

LogFile::~LogFile()
{
    ::close(m_fd);
}

QString LogFile::heldText()
{
    return QStringLiteral("The file is in use by another log.");
}

QString LogFile::replacedText()
{
    return QStringLiteral("Another file has taken its place.");
}

QString LogFile::heldByAnotherRun(const QString& path)
{
    // A link that may not be followed holds no lock of anyone's; the start refuses it.
    const WriteTarget target = WriteTarget::of(path);
    if (target.isRefused())
        return {};
    const Descriptor fd(openForLock(QFile::encodeName(target.path())));
    if (fd.get() < 0 || lockNow(fd.get()))
        return {};
    return heldText();
}

std::unique_ptr<LogFile> LogFile::start(
    const QString& path, const QByteArray& header, FileResult& result, bool replaceExisting)
{
    const auto fail = [&result](QString reason) {
        result = FileResult::failure(std::move(reason));
        return nullptr;
    };
    const QFileInfo info(path);
    if (info.isDir())
        return fail(systemReason(EISDIR));
    // Nothing but a regular file is replaced: a FIFO, socket or device stays as it is.
    if (const QString refused = RegularFile::notRegularTarget(path); !refused.isEmpty())
        return fail(refused);
    // A link is written through, where the kernel would follow it: its target is the file replaced.
    const WriteTarget resolved = WriteTarget::of(path);
    if (resolved.isRefused())
        return fail(resolved.refusal());
    const QString& target = resolved.path();
    const QByteArray nativeTarget = QFile::encodeName(target);
    const QString folder = QFileInfo(target).absolutePath();

    // A few rounds: a file may appear at the target while the header is written.
    for (int round = 0; round < 3; ++round) {
        // The earlier file's lock is held until the new one has taken its place.
        const Descriptor earlier(openForLock(nativeTarget));
        struct stat earlierStatus {};
        if (earlier.get() < 0) {
            if (errno != ENOENT)
                return fail(systemReason(errno));
        } else {
            if (::fstat(earlier.get(), &earlierStatus) != 0 || !S_ISREG(earlierStatus.st_mode))
                return fail(RegularFile::notRegular(path));
            if (!lockNow(earlier.get()))
                return fail(heldText());
            // A file that came after the run was allowed to start is not its to replace.
            if (!replaceExisting)
                return fail(systemReason(EEXIST));
        }

        // A short name of its own, so that a target name near the system's limit still leaves room.
        QByteArray nativeNew;
        int fd = -1;
        for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
            nativeNew = QFile::encodeName(folder) + "/.tarnwell-log-"
                + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
            fd = ::open(nativeNew.constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0)
            return fail(systemReason(errno));
        Descriptor made(fd);
        // Locked before it has the target's name: nobody can take it over in between.
        lockNow(made.get());
        if (earlier.get() >= 0)
            ::fchmod(made.get(), earlierStatus.st_mode & 07777);

        int error = 0;
        std::size_t written = 0;
        bool ok = FileAppender::writeAll(made.get(), header, error, written);
        // On disk before it replaces the earlier log.
        if (ok && ::fsync(made.get()) != 0) {
            ok = false;
            error = errno;
        }
        if (!ok) {
            ::unlink(nativeNew.constData());
            return fail(systemReason(error));
        }
        // Where no file was, none may have come meanwhile: a run that started there first keeps it.
        const int renamed = earlier.get() >= 0 ? ::rename(nativeNew.constData(), nativeTarget.constData())
                                               : renameNoReplace(nativeNew, nativeTarget);
        if (renamed != 0) {
            const int renameError = errno;
            ::unlink(nativeNew.constData());
            if (renameError == EEXIST)
                continue;
            return fail(systemReason(renameError));
        }
        result = FileResult::success();
        return std::unique_ptr<LogFile>(new LogFile(path, made.release()));
    }
    return fail(heldText());
}

FileResult LogFile::append(const QByteArray& bytes, const std::vector<qsizetype>& recordEnds, std::size_t& recordsKept)
{
    recordsKept = 0;
    struct stat own {};
    if (::fstat(m_fd, &own) != 0)
        return FileResult::failure(systemReason(errno));
    struct stat there {};
    if (::stat(QFile::encodeName(m_path).constData(), &there) != 0)
        return FileResult::failure(systemReason(errno));
    if (!S_ISREG(there.st_mode))
        return FileResult::failure(RegularFile::notRegularTarget(m_path));
    if (there.st_dev != own.st_dev || there.st_ino != own.st_ino)
        return FileResult::failure(replacedText());

    int error = 0;
    std::size_t written = 0;
    if (FileAppender::writeAll(m_fd, bytes, error, written)) {
        recordsKept = recordEnds.size();
        return FileResult::success();
    }
    // A write cut short (a full disk) is taken back to the last whole record, so that the file
    // ends with a whole row.
    qsizetype kept = 0;
    for (const qsizetype end : recordEnds) {
        if (end > static_cast<qsizetype>(written))
            break;
        kept = end;
        ++recordsKept;
    }
    (void)::ftruncate(m_fd, own.st_size + kept);
    return FileResult::failure(systemReason(error));
}

bool LogFile::isRemoved() const
{
    struct stat own {};
    return ::fstat(m_fd, &own) == 0 && own.st_nlink == 0;
}

std::int64_t LogFile::size() const
{
    struct stat own {};
    return ::fstat(m_fd, &own) == 0 ? static_cast<std::int64_t>(own.st_size) : 0;
}
