#pragma once

#include <QString>

// Diagnostics for the console: one line on standard output, written at once.
class ConsoleOutput {
public:
    static void printLine(const QString& line);
};
