#include "settings/WholeFileWriter.h"

#include <QSaveFile>
#include <algorithm>

FileResult WholeFileWriter::write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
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
