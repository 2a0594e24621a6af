/*
 * Replaces a file whole. WriteTarget resolves where a write to the path lands, and lstat checks
 * what is there now. The bytes then go into a NewFileBeside in the same folder, are synced, and
 * that file takes the target's name. An existing regular file passes on its permission bits. A
 * directory, a read-only file or any other non-regular entry refuses the write. The hook set by
 * setAfterCheck runs between those checks and the making of the new file.
 */
#include "settings/WholeFileWriter.h"

#include "platform/csv/RegularFile.h"
#include "settings/NewFileBeside.h"
#include "settings/WriteTarget.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<WholeFileWriter::AfterCheck> afterCheck { nullptr };

// The folder the new file is made in, so the final rename stays within one folder: "log.csv" gives
// ".", "/log.csv" gives "/", "a/b/log.csv" gives "a/b".
QByteArray folderOf(const QByteArray& file)
{
    const qsizetype slash = file.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : file.left(slash);
}

} // namespace

void WholeFileWriter::setAfterCheck(AfterCheck call)
{
    afterCheck = call;
}

FileResult WholeFileWriter::write(const QString& path, const QByteArray& bytes)
{
    const WriteTarget target = WriteTarget::of(path);
    if (target.isRefused())
        return FileResult::failure(target.refusal());
    // Only a regular file, or nothing, is replaced: a FIFO, socket or device stays as it is.
    if (const QString refused = RegularFile::notRegularTarget(path);
        !refused.isEmpty() && !QFileInfo(path).isDir())
        return FileResult::failure(refused);
    const QByteArray native = QFile::encodeName(target.path());
    struct stat earlier {};
    // lstat, not stat: a link found at the resolved target is seen as a link, not as what it leads
    // to.
    const bool replaces = ::lstat(native.constData(), &earlier) == 0;
    if (replaces && S_ISDIR(earlier.st_mode))
        return FileResult::failure(QStringLiteral("Filename refers to a directory"));
    // AT_EACCESS checks with the effective ids; the rename would replace a read-only file whatever
    // its mode, so its mode is checked here.
    if (replaces && S_ISREG(earlier.st_mode)
        && ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return FileResult::failure(QStringLiteral("Existing file %1 is not writable").arg(target.path()));
    // Anything else there now came after the check: a link is replaced below, never followed.
    if (replaces && !S_ISREG(earlier.st_mode) && !S_ISLNK(earlier.st_mode))
        return FileResult::failure(RegularFile::notRegular(path));

    if (const AfterCheck call = afterCheck.load())
        call(target.path());
    NewFileBeside made(folderOf(native));
    if (!made.isMade())
        return FileResult::failure(FileResult::systemReason(made.error()));
    // Only a replaced regular file passes on its mode; a file made fresh keeps the mode
    // NewFileBeside gives it.
    if (replaces && S_ISREG(earlier.st_mode))
        made.setMode(earlier.st_mode & 0777);
    int error = 0;
    std::size_t written = 0;
    if (!made.writeAndSync(bytes, error, written)) {
        // A write the disk cuts short takes part of the bytes without an error; only the next fails.
        if (written > 0 && written < static_cast<std::size_t>(bytes.size()))
            return FileResult::failure(QStringLiteral("Only %1 of %2 bytes could be written; the disk may be full.")
                                           .arg(written)
                                           .arg(bytes.size()));
        // Any other failure of the write or the sync gives the system's reason for it.
        return FileResult::failure(FileResult::systemReason(error));
    }
    if (made.replace(native) != 0)
        return FileResult::failure(FileResult::systemReason(errno));
    return FileResult::success();
}
