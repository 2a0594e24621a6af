#pragma once

#include <QString>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

// Where a write to a path lands: the path itself, or the file its links lead to, followed as the
// kernel follows them. The kernel walks the links first (a stat of the path itself), so whatever
// it refuses (fs.protected_symlinks, a loop) is refused with its reason. A link the kernel would
// follow only to create what it leads to (a dangling link) is judged hop by hop by the kernel's own
// rule, as the kernel would judge the create. Every writer that may replace or create a file asks
// here first, and writes only at `path()` or not at all.
class WriteTarget {
public:
    // The file written for `path`; refused when a link on the way may not be followed.
    static WriteTarget of(const QString& path);

    // The kernel's rule for following a link (fs.protected_symlinks): a link in a sticky,
    // world-writable folder is followed only by the link's owner, or when the folder's owner owns
    // the link too. `folder` is the folder that holds the link.
    static bool mayFollow(bool protectedLinks, uid_t follower, const struct stat& link, const struct stat& folder);

    // Whether links are protected on this system, unless tests say so (std::nullopt: the system).
    static bool protectedLinks();
    static void assumeProtectedLinks(std::optional<bool> assumed);

    // The reason a chain of links that leads nowhere (ending at `end`) is not written through.
    static QString danglingChainText(const QString& end);

    bool isRefused() const { return !m_refusal.isEmpty(); }
    const QString& refusal() const { return m_refusal; }
    // The file written: `path` itself when it is no link.
    const QString& path() const { return m_path; }
    // Whether a file (or anything) is there already.
    bool exists() const { return m_exists; }

private:
    QString m_path;
    QString m_refusal;
    bool m_exists = false;
};
