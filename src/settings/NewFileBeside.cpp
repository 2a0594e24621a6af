#include "settings/NewFileBeside.h"

#include "settings/FileAppender.h"
#include "settings/FileIdentity.h"
#include "settings/FileLock.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr char ownPrefix[] = ".tarnwell-log-";
// Base-36 digits of a 64-bit number, padded to the length of the largest.
constexpr qsizetype ownDigits = 13;

void syncFolder(const QByteArray& folder)
{
    // So that the new name outlives a crash; a file system that cannot sync a folder keeps it anyway.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A file of the folder at `folderFd`, opened only to hold its lock (never blocking on a FIFO, never
// through a link); -1 when it does not open.
int openForLock(int folderFd, const char* name)
{
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(folderFd, name, O_RDONLY | flags);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(folderFd, name, O_WRONLY | flags);
    return fd;
}

} // namespace

NewFileBeside::NewFileBeside(const QByteArray& folder, int extraFlags)
    : m_folder(folder)
{
    const QByteArray start = folder.endsWith('/') ? folder : folder + '/';
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        const QByteArray path = start + freshName();
        const int fd = ::open(path.constData(), flags | extraFlags, 0666);
        if (fd < 0) {
            m_error = errno;
            if (m_error != EEXIST)
                return;
            continue;
        }
        // Locked before anything else: a clean-up that took it between the open and the lock has
        // removed it, and it is given up.
        struct stat status {};
        if (FileLock::tryLock(fd, LOCK_EX) && ::fstat(fd, &status) == 0 && status.st_nlink > 0) {
            m_fd = fd;
            m_path = path;
            m_error = 0;
        } else {
            ::close(fd);
            m_error = EEXIST;
        }
    }
}

NewFileBeside::~NewFileBeside()
{
    if (m_fd < 0)
        return;
    // Removed only while its name still leads to this file.
    struct stat own {};
    struct stat there {};
    if (!m_named && ::fstat(m_fd, &own) == 0 && ::lstat(m_path.constData(), &there) == 0 && FileIdentity::same(own, there))
        ::unlink(m_path.constData());
    ::close(m_fd);
}

void NewFileBeside::setMode(mode_t mode) const
{
    ::fchmod(m_fd, mode);
}

bool NewFileBeside::writeAndSync(const QByteArray& bytes, int& error, std::size_t& written) const
{
    if (!FileAppender::writeAll(m_fd, bytes, error, written))
        return false;
    if (::fsync(m_fd) != 0) {
        error = errno;
        return false;
    }
    return true;
}

int NewFileBeside::replace(const QByteArray& target)
{
    if (::rename(m_path.constData(), target.constData()) != 0)
        return -1;
    tookItsName();
    return 0;
}

void NewFileBeside::tookItsName()
{
    if (std::exchange(m_named, true))
        return;
    syncFolder(m_folder);
}

int NewFileBeside::release()
{
    return std::exchange(m_fd, -1);
}

QByteArray NewFileBeside::freshName()
{
    return ownPrefix + QByteArray::number(QRandomGenerator::global()->generate64(), 36).rightJustified(ownDigits, '0');
}

bool NewFileBeside::isOwnName(const QByteArray& name)
{
    const qsizetype prefix = static_cast<qsizetype>(sizeof ownPrefix) - 1;
    if (name.size() != prefix + ownDigits || !name.startsWith(ownPrefix))
        return false;
    const QByteArray digits = name.mid(prefix);
    for (const char c : digits) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    bool fits = false;
    digits.toULongLong(&fits, 36);
    return fits;
}

void NewFileBeside::removeStale(const QString& folder)
{
    DIR* entries = ::opendir(QFile::encodeName(folder).constData());
    if (!entries)
        return;
    const int folderFd = ::dirfd(entries);
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(entries)) {
        const char* name = entry->d_name;
        if (!isOwnName(QByteArray::fromRawData(name, static_cast<qsizetype>(std::strlen(name)))))
            continue;
        struct stat named {};
        if (::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)
            || named.st_uid != user)
            continue;
        const int fd = openForLock(folderFd, name);
        if (fd < 0)
            continue;
        // Removed while its lock is held, so that a program making it sees it gone once it has the
        // lock; where the file system keeps no locks, nobody can tell a stale file from a live one.
        struct stat opened {};
        struct stat still {};
        if (::fstat(fd, &opened) == 0 && FileIdentity::same(opened, named) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(folderFd, name, &still, AT_SYMLINK_NOFOLLOW) == 0 && FileIdentity::same(still, opened))
            ::unlinkat(folderFd, name, 0);
        ::close(fd);
    }
    ::closedir(entries);
}
