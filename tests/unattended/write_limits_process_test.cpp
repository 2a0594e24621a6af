#include "support/DeviceTestSupport.h"
#include "support/RunningProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

// `tarnwell --log` where a write can fail without any fault of the disk: under a file-size limit,
// and with its console a pipe whose reader went away. Both are started with every signal at its
// default, as a service manager or a shell starts them.
namespace write_limits_test {

constexpr int kWaitMs = RunningProgram::kTimeoutMs;

class LogUnderLimits : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(logs.isValid());
    }

    QProcessEnvironment environment() const { return headlessEnvironmentWithHome(home.path()); }

    QByteArray logBytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The rows of the log, after checking that it ends with a whole row: a newline at its end, and
    // every row as many fields as the header.
    qsizetype wholeRows() const
    {
        const QByteArray bytes = logBytes();
        static const QByteArray lead = "\r\n\r\n\r\n";
        EXPECT_TRUE(bytes.startsWith(lead));
        EXPECT_TRUE(bytes.endsWith('\n')) << bytes.right(80).toStdString();
        QList<QByteArray> lines = bytes.mid(lead.size()).split('\n');
        lines.removeLast();
        if (lines.isEmpty())
            return 0;
        const qsizetype fields = lines.takeFirst().count(',');
        for (const QByteArray& row : lines)
            EXPECT_EQ(row.count(','), fields) << row.toStdString();
        return lines.size();
    }

    bool hasRows(qsizetype rows) const { return logBytes().count('\n') >= 4 + rows; }

    QStringList arguments() const { return { "--demo", "--log", path, "--start", "100", "--stop", "200" }; }

    QTemporaryDir home;
    QTemporaryDir logs;
    const QString path = logs.filePath(QStringLiteral("limited log.csv"));
};

void expectStatus(RunningProgram& program, int status)
{
    ASSERT_TRUE(program.finished()) << program.diagnostics().toStdString();
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit)
        << "exit code " << program.process.exitCode() << "\n"
        << program.diagnostics().toStdString();
    EXPECT_EQ(program.process.exitCode(), status) << program.diagnostics().toStdString();
}

// The write past the limit ends the run as a full disk would: status 1, the reason, the rows that
// fitted whole and nothing of the one that did not.
TEST_F(LogUnderLimits, AFileSizeLimitEndsTheRunWithTheReasonAndTheLastWholeRow)
{
    RunningProgram tarnwell(QStringLiteral(TARNWELL_PROGRAM), arguments(), environment(), [] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 8192; // ulimit -f 8
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    expectStatus(tarnwell, 1);
    const qsizetype rows = wholeRows();
    EXPECT_GE(rows, 1);
    EXPECT_LE(logBytes().size(), 8192);
    const QString expected
        = QStringLiteral("^Logging from 100\\.0 MHz to 200\\.0 MHz into %1\nLogging stopped: %2 rows, %3 kB, "
                         "0:00:\\d\\d\nThe log file %1 could not be written: %4\n$")
              .arg(QRegularExpression::escape(path), QString::number(rows),
                  QString::number(logBytes().size() / 1000),
                  QRegularExpression::escape(QString::fromLocal8Bit(std::strerror(EFBIG))));
    EXPECT_TRUE(QRegularExpression(expected).match(QString::fromUtf8(tarnwell.err)).hasMatch())
        << tarnwell.diagnostics().toStdString();
}

// `tarnwell --log F 2>&1 | head -1`, and a reader gone before the first line: the run logs on
// until it is stopped, and stops as it would with a reader.
TEST_F(LogUnderLimits, AConsoleWhoseReaderLeftNeitherEndsTheRunNorCutsARow)
{
    for (const bool readsFirstLine : { true, false }) {
        SCOPED_TRACE(readsFirstLine ? "reads the first line" : "reads nothing");
        QFile::remove(path);
        int ends[2] = { -1, -1 };
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        int& readEnd = ends[0];
        const int writeEnd = ends[1];
        if (!readsFirstLine)
            ::close(std::exchange(readEnd, -1));
        RunningProgram tarnwell(QStringLiteral(TARNWELL_PROGRAM), arguments(), environment(), [writeEnd] {
            std::signal(SIGPIPE, SIG_DFL);
            ::dup2(writeEnd, STDOUT_FILENO);
            ::dup2(writeEnd, STDERR_FILENO);
        });
        const bool started = tarnwell.started();
        ::close(writeEnd);
        if (readsFirstLine) {
            QByteArray first;
            char byte = 0;
            pollfd ready { readEnd, POLLIN, 0 };
            while (!first.endsWith('\n') && ::poll(&ready, 1, kWaitMs) == 1 && ::read(readEnd, &byte, 1) == 1)
                first += byte;
            ::close(readEnd);
            EXPECT_EQ(
                first, QStringLiteral("Logging from 100.0 MHz to 200.0 MHz into %1\n").arg(path).toUtf8());
        }
        ASSERT_TRUE(started);
        ASSERT_TRUE(waitUntil(
            [&] { return hasRows(3) || tarnwell.process.state() == QProcess::NotRunning; }, kWaitMs));
        ASSERT_EQ(tarnwell.process.state(), QProcess::Running)
            << "exit code " << tarnwell.process.exitCode() << ", " << logBytes().count('\n') << " lines";
        ::kill(static_cast<pid_t>(tarnwell.process.processId()), SIGTERM);
        expectStatus(tarnwell, 0);
        EXPECT_GE(wholeRows(), 3);
    }
}

} // namespace write_limits_test
