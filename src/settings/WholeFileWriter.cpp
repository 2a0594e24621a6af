#include "settings/WholeFileWriter.h"

#include "platform/csv/RegularFile.h"
#include "settings/WriteTarget.h"

#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

FileResult WholeFileWriter::write(const QString& path, const QByteArray& bytes)
{
    // QSaveFile would follow any link itself: it is given the file the kernel's way leads to.
    const WriteTarget target = WriteTarget::of(path);
    if (target.isRefused())
        return FileResult::failure(target.refusal());
    // QSaveFile renames a new file over the target, through a link: a FIFO, socket or device there
    // would be replaced by a regular file. Only a regular file, or nothing, is written. A folder
    // is left to QSaveFile, which refuses it with the system's own words.
    if (const QString refused = RegularFile::notRegularTarget(path);
        !refused.isEmpty() && !QFileInfo(path).isDir())
        return FileResult::failure(refused);
    QSaveFile file(target.path());
    if (!file.open(QIODevice::WriteOnly))
        return FileResult::failure(file.errorString());
    // A write the disk cuts short returns fewer bytes without any error, so the count decides.
    const qint64 written = file.write(bytes);
    if (written != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = file.error() != QFileDevice::NoError
            ? file.errorString()
            : QStringLiteral("Only %1 of %2 bytes could be written; the disk may be full.")
                  .arg(std::max<qint64>(written, 0))
                  .arg(bytes.size());
        file.cancelWriting();
        return FileResult::failure(reason);
    }
    if (!file.commit())
        return FileResult::failure(file.errorString());
    return FileResult::success();
}
