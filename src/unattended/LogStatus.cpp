/*
 * Reports an unattended log's progress on a stream. On a terminal, progress redraws one status
 * line in place, and that line is ended with a newline before any other text. Elsewhere, started
 * and stopped each write a full line. m_statusShown records an open status line, and m_gone stops
 * all writing once a write fails.
 */
#include "unattended/LogStatus.h"

#include "monitoring/LoggingProgressText.h"
#include "settings/ConsoleOutput.h"
#include "settings/MHzText.h"

#include <unistd.h>

namespace {

// Back to the start of the line, and the rest of the line cleared after the text.
constexpr const char* kReturn = "\r";
constexpr const char* kClearToEnd = "\033[K";

} // namespace

LogStatus::LogStatus(std::FILE* stream, bool terminal)
    : m_stream(stream)
    , m_terminal(terminal)
{
}

bool LogStatus::isTerminal(std::FILE* stream)
{
    // isatty returns 1 only for a terminal, so any other result counts as not a terminal.
    return ::isatty(::fileno(stream)) == 1;
}

QString LogStatus::figuresText(const Figures& figures)
{
    // Only exactly one row is singular: 0 rows, 1 row, 2 rows.
    return QStringLiteral("%1 %2, %3, %4")
        .arg(QString::number(figures.rows), figures.rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"),
            LoggingProgressText::fileSizeText(figures.bytes), LoggingProgressText::elapsedText(figures.seconds));
}

QString LogStatus::startedText(const QString& path, std::uint64_t startHz, std::uint64_t stopHz)
{
    return QStringLiteral("Logging from %1 MHz to %2 MHz into %3")
        .arg(MHzText::frequencyText(startHz), MHzText::frequencyText(stopHz), path);
}

void LogStatus::started(const QString& path, std::uint64_t startHz, std::uint64_t stopHz)
{
    // The path is flattened to one line, so a path containing a line break cannot split the status
    // line.
    m_path = ConsoleOutput::oneLine(path);
    if (m_terminal) {
        // On a terminal, the status line with zero figures takes the place of the started line.
        progress({});
        return;
    }
    write(startedText(m_path, startHz, stopHz) + QLatin1Char('\n'));
}

void LogStatus::progress(const Figures& figures)
{
    if (!m_terminal)
        return;
    m_statusShown = true;
    write(QLatin1String(kReturn) + QStringLiteral("Logging to %1: %2").arg(m_path, figuresText(figures))
        + QLatin1String(kClearToEnd));
}

void LogStatus::stopped(const Figures& figures, const QString& reason)
{
    if (m_terminal) {
        progress(figures);
        write(QStringLiteral("\n"));
        m_statusShown = false;
    } else {
        write(QStringLiteral("Logging stopped: %1\n").arg(figuresText(figures)));
    }
    line(reason);
}

void LogStatus::line(const QString& text)
{
    // An open status line is ended first, so the text does not overwrite it.
    if (m_statusShown) {
        write(QStringLiteral("\n"));
        m_statusShown = false;
    }
    write(ConsoleOutput::oneLine(text) + QLatin1Char('\n'));
}

void LogStatus::write(const QString& text)
{
    // A reader that left (`| head -1`) ends the status, not the log.
    if (m_gone)
        return;
    m_gone = !ConsoleOutput::write(m_stream, text.toLocal8Bit());
}
