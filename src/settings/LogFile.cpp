#include "settings/LogFile.h"

#include "platform/csv/RegularFile.h"
#include "settings/FileAppender.h"
#include "settings/FileIdentity.h"
#include "settings/FileLock.h"
#include "settings/NewFileBeside.h"
#include "settings/WriteTarget.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Whether `path` itself (no link followed) is the file `known` describes.
bool namesFile(const QByteArray& path, const struct stat& known)
{
    struct stat there {};
    return ::fstatat(AT_FDCWD, path.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 && FileIdentity::same(there, known);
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

int systemRenameNoReplace(const char* from, const char* to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

LogFile::NoReplaceCalls noReplaceCalls { systemRenameNoReplace, ::link };

// Whether the file at `path` (`status` its state, its lock had: no run holds it) is an empty claim
// of a run's, left by one killed before its log took the name or not yet locked by one that then
// loses: empty, the user's own, no other name, on a file system without hard links (only there
// are names claimed). Elsewhere an empty file is never a run's, and is the user's to keep.
bool isLeftOverClaim(const QByteArray& path, const struct stat& status)
{
    if (!S_ISREG(status.st_mode) || status.st_size != 0 || status.st_uid != ::geteuid() || status.st_nlink != 1)
        return false;
    const int slash = path.lastIndexOf('/');
    const QByteArray probe = (slash < 0 ? QByteArray() : path.left(slash + 1)) + NewFileBeside::freshName();
    if (noReplaceCalls.link(path.constData(), probe.constData()) == 0) {
        ::unlink(probe.constData());
        return false;
    }
    return errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS;
}

// Gives `from` (open and locked as `fromFd`) the name `to` only where nothing has that name yet.
int renameNoReplace(const QByteArray& from, int fromFd, const QByteArray& to)
{
    if (noReplaceCalls.renameNoReplace(from.constData(), to.constData()) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without it: a hard link is made only where no name is.
    if (noReplaceCalls.link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return -1;
    // Without hard links either (exFAT through FUSE): the name is claimed by an empty file made
    // only where none is, locked at once so that another run takes it for a run's own, then
    // replaced by the log.
    struct stat made {};
    if (::fstat(fromFd, &made) != 0)
        return -1;
    const int claim = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, made.st_mode & 07777);
    if (claim < 0)
        return -1;
    struct stat claimed {};
    const bool ours = FileLock::tryLock(claim, LOCK_EX) && ::fstat(claim, &claimed) == 0;
    struct stat there {};
    // A run that came between the claim and its lock keeps the name.
    if (!ours || ::stat(to.constData(), &there) != 0 || !FileIdentity::same(there, claimed)) {
        ::close(claim);
        errno = EEXIST;
        return -1;
    }
    const int renamed = ::rename(from.constData(), to.constData());
    const int renameError = errno;
    if (renamed != 0 && ::stat(to.constData(), &there) == 0 && FileIdentity::same(there, claimed))
        ::unlink(to.constData());
    ::close(claim);
    errno = renameError;
    return renamed;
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

private:
    int m_fd;
};

} // namespace

LogFile::LogFile(QString path, int fd, std::int64_t size)
    : m_path(std::move(path))
    , m_fd(fd)
    , m_size(size)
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

QString LogFile::changedText()
{
    return QStringLiteral("The file was changed by another program.");
}

void LogFile::setNoReplaceCalls(const NoReplaceCalls& calls)
{
    noReplaceCalls = calls.renameNoReplace ? calls : NoReplaceCalls { systemRenameNoReplace, ::link };
}

LogFile::Occupant LogFile::occupant(const QString& path)
{
    const WriteTarget target = WriteTarget::of(path);
    if (target.isRefused())
        return Occupant::File;
    const QByteArray nativeTarget = QFile::encodeName(target.path());
    // Looked at as a start looks: a run starting together may replace what was found meanwhile
    // (on exFAT through FUSE, with a moment where nothing has the name).
    for (int round = 0; round < 8; ++round) {
        const Descriptor fd(openForLock(nativeTarget));
        if (fd.get() < 0)
            return errno == ENOENT ? Occupant::None : Occupant::File;
        struct stat status {};
        if (::fstat(fd.get(), &status) != 0)
            return Occupant::File;
        if (!FileLock::tryLock(fd.get(), LOCK_SH))
            return Occupant::Held;
        if (namesFile(nativeTarget, status))
            return isLeftOverClaim(nativeTarget, status) ? Occupant::LeftOver : Occupant::File;
    }
    return Occupant::Held;
}

QString LogFile::heldByAnotherRun(const QString& path)
{
    // A link that may not be followed holds no lock of anyone's; the start refuses it.
    const WriteTarget target = WriteTarget::of(path);
    if (target.isRefused())
        return {};
    const Descriptor fd(openForLock(QFile::encodeName(target.path())));
    if (fd.get() < 0 || FileLock::tryLock(fd.get(), LOCK_SH))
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
        return fail(FileResult::systemReason(EISDIR));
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

    // The new files of runs that ended before their header had the log's name: no run holds them.
    NewFileBeside::removeStale(folder);

    // A few rounds: a file may appear at the target while the header is written, or take the
    // earlier file's name while its lock is asked for.
    for (int round = 0; round < 8; ++round) {
        // The earlier file's lock is held until the new one has taken its place.
        const Descriptor earlier(openForLock(nativeTarget));
        struct stat earlierStatus {};
        if (earlier.get() < 0) {
            if (errno != ENOENT)
                return fail(FileResult::systemReason(errno));
        } else {
            if (::fstat(earlier.get(), &earlierStatus) != 0 || !S_ISREG(earlierStatus.st_mode))
                return fail(RegularFile::notRegular(path));
            if (!FileLock::tryLock(earlier.get(), LOCK_EX))
                return fail(heldText());
            // A run that started together may have put its log at the name before the lock was
            // had: that log is the one to ask for its lock.
            if (!namesFile(nativeTarget, earlierStatus))
                continue;
            // A file that came after the run was allowed to start is not its to replace, unless it
            // is an empty claim of a run's (one in the making loses to this run, which holds it).
            if (!replaceExisting && !isLeftOverClaim(nativeTarget, earlierStatus))
                return fail(FileResult::systemReason(EEXIST));
        }

        // Locked before it has the target's name: nobody can take it over in between.
        NewFileBeside made(QFile::encodeName(folder), O_APPEND);
        if (!made.isMade())
            return fail(FileResult::systemReason(made.error()));
        if (earlier.get() >= 0)
            made.setMode(earlierStatus.st_mode & 07777);

        int error = 0;
        std::size_t written = 0;
        // On disk before it replaces the earlier log.
        if (!made.writeAndSync(header, error, written))
            return fail(FileResult::systemReason(error));
        // Where no file was, none may have come meanwhile: a run that started there first keeps it.
        const int renamed = earlier.get() >= 0 ? made.replace(nativeTarget)
                                               : renameNoReplace(made.path(), made.fd(), nativeTarget);
        if (renamed != 0) {
            if (errno == EEXIST)
                continue;
            return fail(FileResult::systemReason(errno));
        }
        made.tookItsName();
        result = FileResult::success();
        return std::unique_ptr<LogFile>(new LogFile(path, made.release(), header.size()));
    }
    return fail(heldText());
}

FileResult LogFile::append(const QByteArray& bytes, const std::vector<qsizetype>& recordEnds, std::size_t& recordsKept)
{
    recordsKept = 0;
    struct stat own {};
    if (::fstat(m_fd, &own) != 0)
        return FileResult::failure(FileResult::systemReason(errno));
    struct stat there {};
    if (::stat(QFile::encodeName(m_path).constData(), &there) != 0)
        return FileResult::failure(FileResult::systemReason(errno));
    if (!S_ISREG(there.st_mode))
        return FileResult::failure(RegularFile::notRegularTarget(m_path));
    if (!FileIdentity::same(there, own))
        return FileResult::failure(replacedText());
    // Emptied or overwritten in place (rotation by copy and truncate): what it holds is no longer
    // this run's log.
    if (own.st_size != m_size)
        return FileResult::failure(changedText());

    int error = 0;
    std::size_t written = 0;
    if (FileAppender::writeAll(m_fd, bytes, error, written)) {
        recordsKept = recordEnds.size();
        m_size += bytes.size();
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
    m_size += ::ftruncate(m_fd, own.st_size + kept) == 0 ? kept : static_cast<qsizetype>(written);
    return FileResult::failure(FileResult::systemReason(error));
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

bool LogFile::isAtPath() const
{
    struct stat own {};
    struct stat there {};
    return ::fstat(m_fd, &own) == 0 && ::stat(QFile::encodeName(m_path).constData(), &there) == 0
        && FileIdentity::same(own, there);
}

QString LogFile::currentName() const
{
    struct stat own {};
    if (::fstat(m_fd, &own) != 0 || own.st_nlink == 0)
        return {};
    // The kernel's name of the open file, wherever it was moved on its file system. It may be one
    // the file no longer has: removed ("… (deleted)"), perhaps given to another file since.
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_fd);
    QByteArray name(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(link.constData(), name.data(), static_cast<std::size_t>(name.size()));
    if (length <= 0 || length >= name.size())
        return {};
    name.truncate(length);
    if (namesFile(name, own))
        return QFile::decodeName(name);
    // Removed from that name while it kept another (a link made before): found in the same folder.
    const int slash = name.lastIndexOf('/');
    if (slash < 0)
        return {};
    const QByteArray folder = name.left(slash);
    DIR* entries = ::opendir(folder.isEmpty() ? "/" : folder.constData());
    if (!entries)
        return {};
    QString found;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray candidate = folder + '/' + entry->d_name;
        if (entry->d_ino == own.st_ino && namesFile(candidate, own)) {
            found = QFile::decodeName(candidate);
            break;
        }
    }
    ::closedir(entries);
    return found;
}
