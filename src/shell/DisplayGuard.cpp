/*
 * Holds Qt's start-up messages back while a guard lives and turns a fatal one into a single line
 * and exit status 1. The constructor installs hold as Qt's message handler and keeps the one it
 * replaces. hold stores each non-fatal message, and the destructor restores the earlier handler
 * and replays the stored messages through it. All state is static because a Qt message handler is
 * a plain function.
 */
#include "shell/DisplayGuard.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* headless = "to run without one, set QT_QPA_PLATFORM=offscreen";

// Flushed at once because std::_Exit, used after a fatal message, does not flush stdio buffers.
void printLine(const QString& line)
{
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

bool DisplayGuard::displayNamed(const QString& platform)
{
    return !platform.isEmpty() || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString DisplayGuard::noDisplayLine(const QString& program)
{
    return QStringLiteral("%1 needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set (%2)\n")
        .arg(program, QLatin1String(headless));
}

DisplayGuard::DisplayGuard(const QString& program, const QString& platform)
{
    program_ = program;
    // An empty -platform value falls back to QT_QPA_PLATFORM, and hold names this value first in
    // its line.
    platform_ = platform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : platform;
    std::lock_guard lock(heldMutex_);
    held_.clear();
    // held_ is emptied first, so only messages from this guard's lifetime are replayed.
    previous_ = qInstallMessageHandler(&DisplayGuard::hold);
}

DisplayGuard::~DisplayGuard()
{
    // Restored before the replay, so the replayed messages go to the earlier handler instead of
    // back into held_.
    qInstallMessageHandler(previous_);
    std::vector<Held> held;
    {
        std::lock_guard lock(heldMutex_);
        // Taken out under the lock and replayed outside it, so a handler that logs again cannot
        // block on heldMutex_.
        held.swap(held_);
    }
    for (const Held& h : held) {
        const QMessageLogContext context(h.file, h.line, h.function, h.category);
        // With no earlier handler, each message is printed in Qt's own format on standard error.
        if (previous_)
            previous_(h.type, context, h.message);
        else
            printLine(qFormatLogMessage(h.type, context, h.message) + QLatin1Char('\n'));
    }
}

void DisplayGuard::hold(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        // The context's texts are literals and category names, which live as long as the program.
        std::lock_guard lock(heldMutex_);
        held_.push_back({ type, context.file, context.line, context.function, context.category, message });
        return;
    }
    // Qt cannot go on without its platform; what it would print is about plugins, not the cause.
    QString display;
    // The line names the chosen platform first, then DISPLAY, then WAYLAND_DISPLAY, or just "the
    // display".
    if (!platform_.isEmpty())
        display = QStringLiteral("the \"%1\" platform").arg(platform_);
    else if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        display = QStringLiteral("the display \"%1\"").arg(qEnvironmentVariable("DISPLAY"));
    else if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        display = QStringLiteral("the display \"%1\"").arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
    else
        display = QStringLiteral("the display");
    printLine(QStringLiteral("%1 needs a display, and %2 could not be opened (%3)\n")
                  .arg(program_, display, QLatin1String(headless)));
    // std::_Exit ends the process at once with exitStatus, without Qt's abort and without running
    // any destructor.
    std::_Exit(exitStatus);
}
