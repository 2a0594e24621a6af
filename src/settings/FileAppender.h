#pragma once

#include "settings/FileResult.h"

#include <QByteArray>
#include <QString>
#include <vector>

// Appending to files that must never be replaced: an existing file only ever grows, and a new file
// is made only when none exists. Every write and close error is returned.
class FileAppender {
public:
    static FileResult appendToURL(const QByteArray& bytes, const QString& path);
    // As appendToURL, but only to a file that exists: a file that was removed is not made afresh
    // (a log row belongs under its header, never alone at the top of a new file).
    static FileResult appendToExistingFile(const QByteArray& bytes, const QString& path);
    // As appendToExistingFile, for bytes made of records ending at `recordEnds` (ascending, the last
    // at the end of `bytes`): a write cut short keeps the records that made it in whole.
    static FileResult appendRecordsToExistingFile(
        const QByteArray& bytes, const std::vector<qsizetype>& recordEnds, const QString& path);
    // The line and "\n", as UTF-8.
    static FileResult appendLineToURL(const QString& line, const QString& path);

private:
    static FileResult append(
        const QByteArray& bytes, const std::vector<qsizetype>& recordEnds, const QString& path, bool mayCreate);
};
