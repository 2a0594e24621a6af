#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <sys/types.h>

// A new file of the program's own beside a file it is to replace, so that the replacement is whole
// or nothing. It is made only where no name is (a link planted at its name is never followed),
// written whole and synced, then renamed over the target's name: the rename replaces whatever has
// that name, a link planted after the target was checked included, instead of following it.
//
// Until it has the target's name it is locked (flock), so that the clean-up of files left by a
// killed program leaves it alone, and it is removed when it goes: no failure leaves it behind.
//
// Its name is the program's own form: a fixed prefix and 13 base-36 digits of a random 64-bit
// number. Only names of exactly that form are ever removed as stale.
class NewFileBeside {
public:
    // Makes the file in `folder` (native bytes), opened for writing with `extraFlags` added (such
    // as O_APPEND). When it cannot be made, `isMade()` is false and `error()` says why.
    explicit NewFileBeside(const QByteArray& folder, int extraFlags = 0);
    ~NewFileBeside();
    NewFileBeside(const NewFileBeside&) = delete;
    NewFileBeside& operator=(const NewFileBeside&) = delete;

    bool isMade() const { return m_fd >= 0; }
    int error() const { return m_error; }
    int fd() const { return m_fd; }
    // Native bytes, the folder and the name.
    const QByteArray& path() const { return m_path; }

    // Gives the file the permissions of the file it replaces (it is made with 0666 less the umask).
    void setMode(mode_t mode) const;
    // Writes all of `bytes`, then syncs the file to disk; false with `error` when either fails,
    // `written` counting the bytes that went in.
    bool writeAndSync(const QByteArray& bytes, int& error, std::size_t& written) const;
    // Renames the file over `target`, replacing what is there (a link is replaced, not followed);
    // 0, or -1 with errno.
    int replace(const QByteArray& target);
    // The file took its final name by the caller's own call: it is kept, and the name is synced.
    void tookItsName();
    // The open file, now the caller's to close.
    int release();

    // A new random name of the program's own form, for a file it makes and removes itself.
    static QByteArray freshName();
    // Whether `name` (a name in a folder, no slash) has the form of the program's new files.
    static bool isOwnName(const QByteArray& name);
    // Removes from `folder` the new files of programs that ended before their file took its name:
    // only names of the own form that are regular files (no link), owned by the user the program
    // runs as, and held by no running program (unlocked). Everything else stays.
    static void removeStale(const QString& folder);

private:
    QByteArray m_folder;
    QByteArray m_path;
    int m_fd = -1;
    int m_error = 0;
    bool m_named = false;
};
