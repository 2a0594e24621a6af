#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class QFile;

// Opening outside files that a user may have picked by mistake: only a regular file opens, so a
// FIFO, a device or a folder fails at once instead of blocking the caller. The open itself does not
// block (O_NONBLOCK), so a FIFO swapped in after the check is refused too. Paths starting with ':'
// are the program's own resources.
class RegularFile {
public:
    // Opens `path` for reading into `file`; the reason in plain words when it does not open, is
    // not a regular file or is larger than `maximumSize` bytes, else an empty string.
    static QString openForReading(const QString& path, std::int64_t maximumSize, QFile& file);
    // The whole file, read as above; the reason is set when the read failed.
    static QByteArray readAll(const QString& path, std::int64_t maximumSize, QString& reason);
    // The reasons given for what is not a regular file and for a file over `maximumSize` bytes.
    static QString notRegular(const QString& path);
    // Why nothing may be written at `path`: what is there (through any link) exists and is not a
    // regular file. Empty when it is one, or when nothing is there.
    static QString notRegularTarget(const QString& path);
    static QString tooLarge(const QString& path, std::int64_t maximumSize);
};
