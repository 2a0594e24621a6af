#pragma once

#include <QString>

// Diagnostics for the console: one line on standard output, written at once.
class ConsoleOutput {
public:
    static void printLine(const QString& line);
    // `text` kept on one line: a control character (a newline in a file's name) is shown escaped,
    // as \n, \r, \t or \xHH, so that it can neither split a line nor drive the terminal.
    static QString oneLine(const QString& text);
};
