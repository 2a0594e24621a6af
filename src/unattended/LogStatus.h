#pragma once

#include <QString>
#include <cstdint>
#include <cstdio>

// What an unattended log tells standard error. On a terminal: one status line redrawn in place
// (rows, size, elapsed time), ended when the log stops, then the reason. Anywhere else (a journal,
// a file): one line per event, so that nothing is redrawn into a log of its own.
class LogStatus {
public:
    struct Figures {
        std::uint64_t rows = 0;
        std::int64_t bytes = 0;
        double seconds = 0;
    };

    LogStatus(std::FILE* stream, bool terminal);
    static bool isTerminal(std::FILE* stream);

    void started(const QString& path, std::uint64_t startHz, std::uint64_t stopHz);
    // Redraws the status line; nothing off a terminal.
    void progress(const Figures& figures);
    // The log stopped: its figures, then `reason` on a line of its own.
    void stopped(const Figures& figures, const QString& reason);
    // A line on its own, where no log ran.
    void line(const QString& text);

    // "12 rows, 3 kB, 0:00:04"
    static QString figuresText(const Figures& figures);
    static QString startedText(const QString& path, std::uint64_t startHz, std::uint64_t stopHz);

private:
    void write(const QString& text);

    std::FILE* const m_stream;
    const bool m_terminal;
    QString m_path;
    bool m_statusShown = false;
    bool m_gone = false; // the stream's reader left: nothing more is written there
};
