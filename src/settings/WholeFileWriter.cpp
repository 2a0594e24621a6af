#include "settings/WholeFileWriter.h"

#include <QSaveFile>

FileResult WholeFileWriter::write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FileResult::failure(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return FileResult::failure(reason);
    }
    return commit(file);
}

FileResult WholeFileWriter::commit(QSaveFile& file)
{
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return FileResult::failure(reason);
    }
    if (!file.commit())
        return FileResult::failure(file.errorString());
    return FileResult::success();
}
