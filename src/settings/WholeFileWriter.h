#pragma once

#include "settings/FileResult.h"

#include <QByteArray>
#include <QString>

// Writes whole files atomically: the target is replaced only when every byte reached the disk, and
// is left as it was otherwise. QSaveFile buffers small writes and its commit() does not report a
// failed final flush (a full disk), so the buffer is flushed and checked before committing.
class WholeFileWriter {
public:
    static FileResult write(const QString& path, const QByteArray& bytes);
};
