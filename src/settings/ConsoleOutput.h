#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>

// Diagnostics for the console: one line on standard output, written at once.
class ConsoleOutput {
public:
    static void printLine(const QString& line);
    // Writes `bytes` to `stream` at once; false only when the stream's reader left (a pipe closed),
    // after which nothing more should be written there.
    static bool write(std::FILE* stream, const QByteArray& bytes);
    // `text` kept on one line: a control character (a newline in a file's name) is shown escaped,
    // as \n, \r, \t or \xHH, so that it can neither split a line nor drive the terminal.
    static QString oneLine(const QString& text);
};
