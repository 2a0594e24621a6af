#include "shell/Workspace.h"

#include "settings/WriteSignals.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <memory>
#include <utility>

namespace {

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)

// Runs xdg-open, as the desktop service would, but watches its exit status for its start time: the
// service counts a started opener as success, so an address nothing could show went unreported.
class DesktopWorkspace final : public Workspace {
public:
    explicit DesktopWorkspace(std::chrono::milliseconds startTime)
        : startTime_(startTime)
    {
    }

    void openUrl(const QUrl& url, Outcome outcome) override
    {
        const QString opener = QStringLiteral("xdg-open");
        // Once: at the opener's end or at its start time, whichever comes first.
        const auto told = std::make_shared<bool>(false);
        const auto report = [outcome, told](std::optional<QString> failure) {
            if (!std::exchange(*told, true) && outcome)
                outcome(std::move(failure));
        };
        if (QStandardPaths::findExecutable(opener).isEmpty()) {
            report(QStringLiteral("%1 was not found.").arg(opener));
            return;
        }
        // Its standard error goes to a file, not a pipe: a viewer run in the foreground inherits it
        // and may outlive us, and writing to a closed pipe would end it.
        auto errors = std::make_shared<QTemporaryFile>(
            QDir::temp().filePath(QStringLiteral("tarnwell-opener-XXXXXX")));
        auto* process = new QProcess(QCoreApplication::instance());
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        // The viewer it starts would inherit the signals this program ignores.
        process->setChildProcessModifier(&WriteSignals::restoreDefaults);
        if (errors->open())
            process->setStandardErrorFile(errors->fileName());
        QObject::connect(process, &QProcess::errorOccurred, process,
            [process, opener, report](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart)
                    return;
                report(QStringLiteral("%1 could not be started: %2.").arg(opener, process->errorString()));
                process->deleteLater();
            });
        QObject::connect(process, &QProcess::finished, process,
            [process, opener, errors, report](int status, QProcess::ExitStatus exit) {
                process->deleteLater();
                if (exit == QProcess::NormalExit && status == 0) {
                    report(std::nullopt);
                    return;
                }
                QString said;
                errors->seek(0);
                const QList<QByteArray> lines = errors->readAll().trimmed().split('\n');
                if (!lines.isEmpty())
                    said = QString::fromLocal8Bit(lines.last()).trimmed();
                QString reason = exit == QProcess::CrashExit
                    ? QStringLiteral("%1 ended abnormally").arg(opener)
                    : QStringLiteral("%1 ended with status %2").arg(opener).arg(status);
                report(said.isEmpty() ? reason + QLatin1Char('.') : reason + QStringLiteral(": ") + said);
            });
        process->start(opener, { url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded) });
        QTimer::singleShot(startTime_, process, [report] { report(std::nullopt); });
    }

private:
    std::chrono::milliseconds startTime_;
};

#else

class DesktopWorkspace final : public Workspace {
public:
    explicit DesktopWorkspace(std::chrono::milliseconds) { }

    void openUrl(const QUrl& url, Outcome outcome) override
    {
        const bool opened = QDesktopServices::openUrl(url);
        if (outcome)
            outcome(
                opened ? std::nullopt : std::optional(QStringLiteral("No application could be started.")));
    }
};

#endif

} // namespace

Workspace& Workspace::system()
{
    static DesktopWorkspace workspace(kStartTime);
    return workspace;
}

std::unique_ptr<Workspace> Workspace::desktop(std::chrono::milliseconds startTime)
{
    return std::make_unique<DesktopWorkspace>(startTime);
}
