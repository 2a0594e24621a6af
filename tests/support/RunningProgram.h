#pragma once

#include "platform/serial/SystemPortEnumerator.h"
#include "support/DeviceTestSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// A program of the build run as a user runs it, its output read as it comes so that waits can
// look for a line; killed if still running when the test ends.
class RunningProgram {
public:
    static constexpr int kTimeoutMs = 60000;

    RunningProgram(const QString& path, const QStringList& arguments, const QProcessEnvironment& environment,
        const std::function<void()>& childSetUp = {})
    {
        process.setProgram(path);
        process.setArguments(arguments);
        process.setProcessEnvironment(environment);
        if (childSetUp)
            process.setChildProcessModifier(childSetUp);
        QObject::connect(&process, &QProcess::readyReadStandardOutput,
            [this] { out += process.readAllStandardOutput(); });
        QObject::connect(&process, &QProcess::readyReadStandardError,
            [this] { err += process.readAllStandardError(); });
        process.start();
    }
    ~RunningProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(kTimeoutMs);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() { return process.waitForStarted(kTimeoutMs); }
    bool finished() { return waitUntil([&] { return process.state() == QProcess::NotRunning; }, kTimeoutMs); }
    QString diagnostics() const
    {
        return QStringLiteral("stdout:\n%1\nstderr:\n%2").arg(QString::fromUtf8(out), QString::fromUtf8(err));
    }

    QProcess process;
    QByteArray out;
    QByteArray err;
};

// The system environment with a home of the test's own, so that settings, data and caches the
// program writes go there and nowhere else.
inline QProcessEnvironment environmentWithHome(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    return env;
}

// As environmentWithHome, with no display of any kind, no platform plugin chosen and no extra
// port: what a system service gets.
inline QProcessEnvironment headlessEnvironmentWithHome(const QString& home)
{
    QProcessEnvironment env = environmentWithHome(home);
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        env.remove(QLatin1String(name));
    env.remove(QLatin1String(SystemPortEnumerator::extraPortVariable));
    return env;
}
