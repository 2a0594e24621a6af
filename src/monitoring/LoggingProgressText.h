#pragma once

#include <QString>
#include <cstdint>

// How a log's progress is written, in the window and on a terminal alike.
class LoggingProgressText {
public:
    // "H:MM:SS" of whole seconds (negative counts as 0).
    static QString elapsedText(double seconds);
    // "N kB" with kB = 1000 bytes.
    static QString fileSizeText(std::int64_t bytes);
};
