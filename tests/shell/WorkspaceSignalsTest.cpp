#include "settings/WriteSignals.h"
#include "shell/Workspace.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

// The program ignores the signals of failed writes; a viewer it starts gets them at their defaults,
// as it would from a shell.
namespace workspace_signals_test {

// The ignored signals of a process, from the SigIgn line of its /proc status (bit n-1 for signal n).
bool ignores(const QByteArray& status, int signalNumber)
{
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith("SigIgn:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1;
    }
    ADD_FAILURE() << "no SigIgn line in " << status.toStdString();
    return false;
}

TEST(WorkspaceSignals, TheOpenerStartsWithTheSignalsOfFailedWritesAtTheirDefaults)
{
    QTemporaryDir dir;
    const QString status = dir.filePath(QStringLiteral("status"));
    {
        QFile script(dir.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ncat /proc/$$/status > '" + QFile::encodeName(status) + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
    struct sigaction xfsz {};
    struct sigaction pipe {};
    ::sigaction(SIGXFSZ, nullptr, &xfsz);
    ::sigaction(SIGPIPE, nullptr, &pipe);
    WriteSignals::ignore();

    bool ended = false;
    std::optional<QString> failure;
    Workspace::system().openUrl(
        QUrl(QStringLiteral("https://tarnwell.example.com/")), [&](std::optional<QString> f) {
            ended = true;
            failure = std::move(f);
        });
    const bool waited = QTest::qWaitFor([&] { return ended; }, 10000);

    ::sigaction(SIGXFSZ, &xfsz, nullptr);
    ::sigaction(SIGPIPE, &pipe, nullptr);
    qputenv("PATH", path);
    ASSERT_TRUE(waited);
    EXPECT_EQ(failure, std::nullopt);
    QFile file(status);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray seen = file.readAll();
    EXPECT_FALSE(ignores(seen, SIGXFSZ)) << seen.toStdString();
    EXPECT_FALSE(ignores(seen, SIGPIPE)) << seen.toStdString();
}

} // namespace workspace_signals_test
