#include "settings/ConsoleOutput.h"
#include "settings/WholeFileWriter.h"
#include "settings/WriteSignals.h"
#include "support/FileSizeLimit.h"
#include "support/RunningProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

// A whole-file write past the file-size limit, in a process of its own that starts with SIGXFSZ at
// its default and sets up its signals as the program does: refused with the writer's reason, the
// earlier file kept.
namespace write_signals_test {

// The file the fresh process writes to.
constexpr const char* kPathVariable = "TARNWELL_WRITE_SIGNALS_PATH";
constexpr rlim_t kLimit = 4096;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray pastTheLimit()
{
    return QByteArray(16 * static_cast<qsizetype>(kLimit), 'x');
}

TEST(WriteSignals, DISABLED_InAFreshProcessWritesPastTheSizeLimit)
{
    const QString path = qEnvironmentVariable(kPathVariable);
    ASSERT_FALSE(path.isEmpty()) << "run by AWholeFileWritePastTheSizeLimitIsRefusedAndKeepsTheEarlierFile";
    WriteSignals::ignore();
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit before = limit;
    limit.rlim_cur = kLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
    const FileResult result = WholeFileWriter::write(path, pastTheLimit());
    setrlimit(RLIMIT_FSIZE, &before);
    std::printf("%s\n", result ? "written" : ("refused: " + result.message).toUtf8().constData());
    std::fflush(stdout);
}

TEST(WriteSignals, AWholeFileWritePastTheSizeLimitIsRefusedAndKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.csv"));
    const QByteArray earlier = "433.92,-85\n434,-90\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    // What the writer says of such a write where the signal cannot end the process.
    QString reason;
    {
        QTemporaryDir other;
        const FileSizeLimit limit(kLimit);
        const FileResult result
            = WholeFileWriter::write(other.filePath(QStringLiteral("trace.csv")), pastTheLimit());
        ASSERT_FALSE(result);
        reason = result.message;
    }
    ASSERT_FALSE(reason.isEmpty());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kPathVariable), path);
    RunningProgram child(QCoreApplication::applicationFilePath(),
        { "--gtest_also_run_disabled_tests",
            "--gtest_filter=WriteSignals.DISABLED_InAFreshProcessWritesPastTheSizeLimit" },
        env, [] { std::signal(SIGXFSZ, SIG_DFL); });
    ASSERT_TRUE(child.finished()) << child.diagnostics().toStdString();
    EXPECT_EQ(child.process.exitStatus(), QProcess::NormalExit) << child.diagnostics().toStdString();
    EXPECT_EQ(child.process.exitCode(), 0) << child.diagnostics().toStdString();
    EXPECT_TRUE(child.out.contains("\nrefused: " + reason.toUtf8() + "\n"))
        << child.diagnostics().toStdString();
    EXPECT_EQ(fileBytes(path), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("trace.csv") });
}

// A console whose reader left is given up; one that failed for a while (a redirection to a full
// disk) gets the next line.
TEST(WriteSignals, AConsoleIsGivenUpOnlyWhenItsReaderLeft)
{
    struct sigaction before {};
    ::sigaction(SIGPIPE, nullptr, &before);
    WriteSignals::ignore();
    int ends[2] = { -1, -1 };
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    std::FILE* pipe = ::fdopen(ends[1], "w");
    ASSERT_NE(pipe, nullptr);
    EXPECT_FALSE(ConsoleOutput::write(pipe, "a line\n"));
    std::fclose(pipe);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("console"));
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "w");
    ASSERT_NE(file, nullptr);
    {
        const FileSizeLimit full(4);
        EXPECT_TRUE(ConsoleOutput::write(file, "lost\n"));
    }
    EXPECT_TRUE(ConsoleOutput::write(file, "next\n"));
    std::fclose(file);
    ::sigaction(SIGPIPE, &before, nullptr);
    EXPECT_TRUE(fileBytes(path).endsWith("next\n")) << fileBytes(path).toStdString();
}

} // namespace write_signals_test
