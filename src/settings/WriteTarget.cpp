#include "settings/WriteTarget.h"

#include "settings/ExactName.h"
#include "settings/FileResult.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <unistd.h>

namespace {

// The kernel's limit on links followed in one walk (MAXSYMLINKS).
constexpr int kMostLinks = 40;

// -1: the system decides; 0 or 1: what tests assume.
std::atomic<int> g_assumedProtection { -1 };

// The user the kernel checks file access against (the file-system user id, per thread); an invalid
// id changes nothing and returns the current one.
uid_t fileSystemUser()
{
    return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
}

QByteArray joinedPath(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The physical folder holding `file` (its links resolved) and the name in it; false with errno
// when the folder cannot be resolved.
bool splitPhysical(const QByteArray& file, QByteArray& folder, QByteArray& name)
{
    const qsizetype slash = file.lastIndexOf('/');
    const QByteArray given = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : file.left(slash);
    name = file.mid(slash + 1);
    char* real = ::realpath(given.constData(), nullptr);
    if (!real)
        return false;
    folder = real;
    std::free(real);
    return true;
}

} // namespace

bool WriteTarget::mayFollow(bool protectedLinks, uid_t follower, const struct stat& link, const struct stat& folder)
{
    if (!protectedLinks || link.st_uid == follower)
        return true;
    if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;
    return folder.st_uid == link.st_uid;
}

bool WriteTarget::protectedLinks()
{
    if (const int assumed = g_assumedProtection.load(); assumed >= 0)
        return assumed != 0;
    QFile setting(QStringLiteral("/proc/sys/fs/protected_symlinks"));
    // A system that does not say is taken to protect them, as Linux has by default since 3.6.
    if (!setting.open(QIODevice::ReadOnly))
        return true;
    return setting.readAll().trimmed() != "0";
}

void WriteTarget::assumeProtectedLinks(std::optional<bool> assumed)
{
    g_assumedProtection = assumed ? static_cast<int>(*assumed) : -1;
}

QString WriteTarget::danglingChainText(const QString& end)
{
    return QStringLiteral("The chain of links ends at %1, where no file is.").arg(end);
}

WriteTarget WriteTarget::of(const QString& path)
{
    WriteTarget target;
    target.m_path = path;
    if (const QString refused = ExactName::refusal(path); !refused.isEmpty()) {
        target.m_refusal = refused;
        return target;
    }
    const auto refused = [&target](QString reason) {
        target.m_refusal = std::move(reason);
        target.m_exists = false;
        return target;
    };
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    // Nothing there, or a folder on the way missing: the writer tells why when it tries.
    if (::lstat(native.constData(), &status) != 0)
        return target;
    target.m_exists = true;
    if (!S_ISLNK(status.st_mode))
        return target;

    // The kernel walks the links first: what it refuses to follow is not written through.
    struct stat through {};
    if (::stat(native.constData(), &through) != 0) {
        if (errno != ENOENT)
            return refused(FileResult::systemReason(errno));
        target.m_exists = false;
    }

    // Then hop by hop, so that a link leading nowhere is followed only where the kernel would
    // follow it to create its file.
    const bool protect = protectedLinks();
    const uid_t follower = fileSystemUser();
    QByteArray current = native;
    for (int links = 0;;) {
        QByteArray folder;
        QByteArray name;
        if (!splitPhysical(current, folder, name)) {
            const int error = errno;
            if (error != ENOENT || links == 0)
                return refused(FileResult::systemReason(error));
            // A link into a folder that is not there: the writer finds it missing.
            target.m_path = QDir::cleanPath(QFile::decodeName(current));
            target.m_exists = false;
            return target;
        }
        if (name.isEmpty() || name == "." || name == "..") {
            // Leads to a folder: the writer refuses it with the system's words.
            target.m_path = QFile::decodeName(current);
            return target;
        }
        const QByteArray file = joinedPath(folder, name);
        if (::lstat(file.constData(), &status) != 0) {
            if (errno != ENOENT)
                return refused(FileResult::systemReason(errno));
            if (links > 1)
                return refused(danglingChainText(QFile::decodeName(file)));
            target.m_path = QFile::decodeName(file);
            target.m_exists = false;
            return target;
        }
        if (!S_ISLNK(status.st_mode)) {
            target.m_path = QFile::decodeName(file);
            target.m_exists = true;
            return target;
        }
        if (++links > kMostLinks)
            return refused(FileResult::systemReason(ELOOP));
        struct stat folderStatus {};
        if (::stat(folder.constData(), &folderStatus) != 0)
            return refused(FileResult::systemReason(errno));
        if (!mayFollow(protect, follower, status, folderStatus))
            return refused(FileResult::systemReason(EACCES));
        char text[PATH_MAX];
        const ssize_t length = ::readlink(file.constData(), text, sizeof text);
        if (length < 0)
            return refused(FileResult::systemReason(errno));
        if (length == static_cast<ssize_t>(sizeof text))
            return refused(FileResult::systemReason(ENAMETOOLONG));
        const QByteArray leadsTo(text, length);
        current = leadsTo.startsWith('/') ? leadsTo : joinedPath(folder, leadsTo);
    }
}
