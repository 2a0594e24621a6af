#pragma once

#include "settings/FileResult.h"

#include <QByteArray>
#include <QString>
#include <cstddef>

// Appending to files that must never be replaced: an existing file only ever grows, and a new file
// is made only when none exists. Every write and close error is returned.
class FileAppender {
public:
    static FileResult appendToURL(const QByteArray& bytes, const QString& path);
    // As appendToURL, but only to a file that exists: a file that was removed is not made afresh
    // (a log row belongs under its header, never alone at the top of a new file).
    static FileResult appendToExistingFile(const QByteArray& bytes, const QString& path);
    // Writes all of `bytes` to `fd`, going on after interruptions; `written` counts the bytes that
    // went in, also when it fails with `error`.
    static bool writeAll(int fd, const QByteArray& bytes, int& error, std::size_t& written);
    // The line and "\n", as UTF-8.
    static FileResult appendLineToURL(const QString& line, const QString& path);

private:
    static FileResult append(const QByteArray& bytes, const QString& path, bool mayCreate);
};
