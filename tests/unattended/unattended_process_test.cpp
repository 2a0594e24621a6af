#include "device/AnalyzerPorts.h"
#include "platform/serial/SystemPortEnumerator.h"
#include "settings/CSVReaderWriter.h"
#include "support/DeviceTestSupport.h"
#include "support/LogRotation.h"
#include "support/PseudoTerminal.h"
#include "support/RunningProgram.h"
#include "support/UnprivilegedUser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

// `tarnwell --log` as a service runs it: no display at all, the demo link or the emulator on a
// pseudo-terminal as its analyzer, watched from outside.
namespace {

constexpr int kTimeoutMs = RunningProgram::kTimeoutMs;

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A log file as the logging mode writes it: three empty lines, the header, then rows.
struct LogFile {
    QList<QByteArray> header;
    QList<QByteArray> rows;
    bool wholeLines = false;
    int headers = 0; // the three empty lines that start a header


    static LogFile read(const QString& path)
    {
        LogFile log;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return log;
        QByteArray bytes = file.readAll();
        static const QByteArray lead = "\r\n\r\n\r\n";
        if (!bytes.startsWith(lead))
            return log;
        log.wholeLines = bytes.endsWith('\n');
        log.headers = static_cast<int>(bytes.count(lead));
        QList<QByteArray> lines = bytes.mid(lead.size()).split('\n');
        lines.removeLast(); // after the last newline
        if (lines.isEmpty())
            return log;
        log.header = lines.takeFirst().split(',');
        log.rows = lines;
        return log;
    }
    // Every row is stamped (in the user's locale, whose digits and month names can be any) and has
    // as many fields as the header.
    bool rowsMatchHeader() const
    {
        static const QRegularExpression row(QStringLiteral("^[^,]*\\S[^,]*,  (, -?[0-9]+)+$"));
        for (const QByteArray& line : rows) {
            if (!row.match(QString::fromUtf8(line)).hasMatch() || line.split(',').size() != header.size())
                return false;
        }
        return true;
    }
};

class UnattendedLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(logs.isValid());
    }

    // No display of any kind and no platform plugin chosen: what a system service gets.
    QProcessEnvironment environment() const { return headlessEnvironmentWithHome(home.path()); }

    QStringList logsFolder() const { return QDir(logs.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System); }

    // The log has rows on disk.
    bool hasRows(int rows) const { return LogFile::read(path).rows.size() >= rows; }

    QTemporaryDir home;
    QTemporaryDir logs;
    const QString path = logs.filePath(QStringLiteral("scan log.csv"));
};

void expectExit(RunningProgram& program, int status)
{
    ASSERT_TRUE(program.finished()) << program.diagnostics().toStdString();
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit) << program.diagnostics().toStdString();
    EXPECT_EQ(program.process.exitCode(), status) << program.diagnostics().toStdString();
}

// The emulator on its pseudo-terminal, and the environment that offers it as the analyzer.
class Emulator {
public:
    explicit Emulator(QStringList arguments = {})
        : program(QStringLiteral(TARNWELL_EMULATOR_PROGRAM), arguments << QStringLiteral("--interval-ms") << QStringLiteral("20"),
            QProcessEnvironment::systemEnvironment())
    {
    }
    // The port's path once the emulator printed it; empty on failure.
    QString port()
    {
        if (!program.started() || !waitUntil([&] { return program.out.contains('\n'); }, kTimeoutMs))
            return {};
        return QString::fromUtf8(program.out.left(program.out.indexOf('\n')));
    }
    RunningProgram program;
};

TEST_F(UnattendedLog, ASignalStopsTheDemoLogWithWholeRowsAndStatusZero)
{
    for (const int signalNumber : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(signalNumber);
        QFile::remove(path);
        // Handled by default, as a service manager starts it, whatever this test inherited (a job
        // started in the background of a shell ignores SIGINT).
        RunningProgram tarnwell(QStringLiteral(TARNWELL_PROGRAM),
            { "--demo", "--log", path, "--start", "100", "--stop", "200" }, environment(),
            [signalNumber] { std::signal(signalNumber, SIG_DFL); });
        ASSERT_TRUE(tarnwell.started());
        // A few rows, then the signal, as a service manager sends it.
        ASSERT_TRUE(waitUntil([&] { return hasRows(3); }, kTimeoutMs)) << tarnwell.diagnostics().toStdString();
        ::kill(static_cast<pid_t>(tarnwell.process.processId()), signalNumber);
        expectExit(tarnwell, 0);

        const LogFile log = LogFile::read(path);
        EXPECT_TRUE(log.wholeLines);
        ASSERT_GE(log.rows.size(), 3);
        EXPECT_TRUE(log.rowsMatchHeader()) << tarnwell.diagnostics().toStdString();
        ASSERT_GE(log.header.size(), 3);
        EXPECT_EQ(log.header[2], " 100.00");
        // Off a terminal: one line per event, the figures on disk at the end.
        const QString name = signalNumber == SIGTERM ? QStringLiteral("SIGTERM")
            : signalNumber == SIGINT                 ? QStringLiteral("SIGINT")
                                                     : QStringLiteral("SIGHUP");
        const QString expected = QStringLiteral(
            "^Logging from 100\\.0 MHz to 200\\.0 MHz into %1\nLogging stopped: %2 rows, %3 kB, 0:00:\\d\\d\nStopped by %4\\.\n$")
                                     .arg(QRegularExpression::escape(path), QString::number(log.rows.size()),
                                         QString::number(QFileInfo(path).size() / 1000), name);
        EXPECT_TRUE(QRegularExpression(expected).match(QString::fromUtf8(tarnwell.err)).hasMatch())
            << tarnwell.diagnostics().toStdString();
    }
}

TEST_F(UnattendedLog, WithoutAnAnalyzerItSaysSoAndCreatesNothing)
{
    RunningProgram tarnwell(QStringLiteral(TARNWELL_PROGRAM), { "--log", path }, environment());
    expectExit(tarnwell, 1);
    EXPECT_EQ(tarnwell.err, AnalyzerPorts::notDetectedMessage().toUtf8() + '\n');
    EXPECT_TRUE(logsFolder().isEmpty());
}

TEST_F(UnattendedLog, UnplugKeepsTheRowsAndEndsWithStatusOne)
{
    Emulator emulator;
    const QString port = emulator.port();
    ASSERT_TRUE(port.startsWith("/dev/")) << emulator.program.diagnostics().toStdString();
    QProcessEnvironment env = environment();
    env.insert(QLatin1String(SystemPortEnumerator::extraPortVariable), port);
    RunningProgram tarnwell(QStringLiteral(TARNWELL_PROGRAM), { "--log", path, "--start", "400", "--stop", "500" }, env);
    ASSERT_TRUE(waitUntil([&] { return hasRows(2); }, kTimeoutMs))
        << tarnwell.diagnostics().toStdString() << emulator.program.diagnostics().toStdString();

    // The cable is pulled: the emulator ends, its pseudo-terminal goes.
    emulator.program.process.terminate();
    ASSERT_TRUE(emulator.program.finished());
    expectExit(tarnwell, 1);
    EXPECT_TRUE(tarnwell.err.endsWith("\n" + AnalyzerPorts::disconnectedMessage().toUtf8() + "\n"))
        << tarnwell.diagnostics().toStdString();
    const LogFile log = LogFile::read(path);
    EXPECT_TRUE(log.wholeLines);
    EXPECT_GE(log.rows.size(), 2);
    EXPECT_TRUE(log.rowsMatchHeader());
    EXPECT_EQ(log.header[2], " 400.00");
}

// Sweeps skipped (every second one short; every one reported at another start than asked for) are
// counted on standard error, a line a second at most, not a line each on standard output.
TEST_F(UnattendedLog, SkippedSweepsAreCountedOnStandardErrorAtMostOnceASecond)
{
    const struct {
        QStringList fault;
        const char* line;
        int rows;
    } cases[] = {
        { { "--short-every", "2" }, "^([0-9]+) faulty sweeps skipped$", 20 },
        { { "--start-offset-khz", "500" }, "^([0-9]+) sweeps of another range skipped$", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        QFile::remove(path);
        Emulator emulator(c.fault);
        const QString port = emulator.port();
        ASSERT_TRUE(port.startsWith("/dev/")) << emulator.program.diagnostics().toStdString();
        QProcessEnvironment env = environment();
        env.insert(QLatin1String(SystemPortEnumerator::extraPortVariable), port);
        QElapsedTimer ran;
        ran.start();
        RunningProgram tarnwell(QStringLiteral(TARNWELL_PROGRAM), { "--log", path, "--start", "400", "--stop", "500" }, env);
        const QRegularExpression skipped(QString::fromLatin1(c.line), QRegularExpression::MultilineOption);
        const auto lines = [&] {
            int count = 0;
            for (auto match = skipped.globalMatch(QString::fromUtf8(tarnwell.err)); match.hasNext(); match.next())
                ++count;
            return count;
        };
        ASSERT_TRUE(waitUntil([&] { return hasRows(c.rows) && lines() >= 2; }, kTimeoutMs))
            << tarnwell.diagnostics().toStdString();
        ::kill(static_cast<pid_t>(tarnwell.process.processId()), SIGTERM);
        expectExit(tarnwell, 0);
        const double seconds = static_cast<double>(ran.elapsed()) / 1000.0;
        EXPECT_EQ(tarnwell.out, QByteArray()) << tarnwell.diagnostics().toStdString();
        // One a second, and one more for the sweeps since the last at the stop.
        EXPECT_LE(lines(), static_cast<int>(seconds) + 2) << tarnwell.diagnostics().toStdString();
        EXPECT_TRUE(tarnwell.err.endsWith("\nStopped by SIGTERM.\n")) << tarnwell.diagnostics().toStdString();
    }
}

// A device on the port that never answers is named at once, before anything is created; a stop
// still ends the wait as a stop.
TEST_F(UnattendedLog, ItNamesThePortItWaitsForAtOnce)
{
    PseudoTerminal device;
    ASSERT_TRUE(device.isOpen());
    QProcessEnvironment env = environment();
    env.insert(QLatin1String(SystemPortEnumerator::extraPortVariable), device.path());
    RunningProgram tarnwell(QStringLiteral(TARNWELL_PROGRAM), { "--log", path }, env);
    const QByteArray waiting = QStringLiteral("Waiting for the analyzer on %1 to answer.\n").arg(device.path()).toUtf8();
    ASSERT_TRUE(waitUntil([&] { return tarnwell.err.contains('\n'); }, kTimeoutMs)) << tarnwell.diagnostics().toStdString();
    EXPECT_EQ(tarnwell.err, waiting);
    EXPECT_TRUE(logsFolder().isEmpty());
    ::kill(static_cast<pid_t>(tarnwell.process.processId()), SIGTERM);
    expectExit(tarnwell, 0);
    EXPECT_EQ(tarnwell.err, waiting + "Stopped by SIGTERM.\n");
    EXPECT_TRUE(logsFolder().isEmpty());
}

// A signal the caller ignores (nohup's SIGHUP, a background job's SIGINT) does not stop the log;
// SIGTERM still does, with whole rows and status 0.
TEST_F(UnattendedLog, ASignalInheritedAsIgnoredStaysIgnored)
{
    for (const int signalNumber : { SIGHUP, SIGINT }) {
        SCOPED_TRACE(signalNumber);
        QFile::remove(path);
        RunningProgram tarnwell(QStringLiteral(TARNWELL_PROGRAM),
            { "--demo", "--log", path, "--start", "100", "--stop", "200" }, environment(),
            [signalNumber] { std::signal(signalNumber, SIG_IGN); });
        ASSERT_TRUE(waitUntil([&] { return hasRows(2); }, kTimeoutMs)) << tarnwell.diagnostics().toStdString();
        ::kill(static_cast<pid_t>(tarnwell.process.processId()), signalNumber);
        // Rows go on coming after the signal.
        const qsizetype rows = LogFile::read(path).rows.size();
        ASSERT_TRUE(waitUntil([&] { return hasRows(static_cast<int>(rows) + 3) || tarnwell.process.state() == QProcess::NotRunning; },
            kTimeoutMs));
        ASSERT_EQ(tarnwell.process.state(), QProcess::Running) << tarnwell.diagnostics().toStdString();
        ::kill(static_cast<pid_t>(tarnwell.process.processId()), SIGTERM);
        expectExit(tarnwell, 0);
        EXPECT_TRUE(tarnwell.err.endsWith("\nStopped by SIGTERM.\n")) << tarnwell.diagnostics().toStdString();
        const LogFile log = LogFile::read(path);
        EXPECT_TRUE(log.wholeLines);
        EXPECT_GE(log.rows.size(), rows + 3);
        EXPECT_TRUE(log.rowsMatchHeader());
    }
}

TEST_F(UnattendedLog, ARangeTheAnalyzerCannotScanIsRefusedBeforeTheLogIsMade)
{
    Emulator emulator({ "--min-mhz", "240", "--max-mhz", "960" });
    const QString port = emulator.port();
    ASSERT_TRUE(port.startsWith("/dev/")) << emulator.program.diagnostics().toStdString();
    QProcessEnvironment env = environment();
    env.insert(QLatin1String(SystemPortEnumerator::extraPortVariable), port);
    RunningProgram tarnwell(QStringLiteral(TARNWELL_PROGRAM), { "--log", path, "--start", "100", "--stop", "200" }, env);
    expectExit(tarnwell, 2);
    EXPECT_TRUE(tarnwell.err.startsWith(
        QStringLiteral("Waiting for the analyzer on %1 to answer.\nCannot log 100.0 MHz to 200.0 MHz: ").arg(port).toUtf8()))
        << tarnwell.diagnostics().toStdString();
    EXPECT_TRUE(logsFolder().isEmpty());
}

// A log that cannot grow (the file size limit stands in for a full disk) stops at the write that
// failed, keeps the rows before it, and says which file and why.
TEST_F(UnattendedLog, AWriteFailureKeepsTheRowsAndEndsWithStatusOne)
{
    const auto limitFileSize = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4000;
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    RunningProgram tarnwell(QStringLiteral(TARNWELL_PROGRAM), { "--demo", "--log", path }, environment(), limitFileSize);
    expectExit(tarnwell, 1);
    EXPECT_TRUE(tarnwell.err.contains(QStringLiteral("The log file %1 could not be written: ").arg(path).toUtf8()))
        << tarnwell.diagnostics().toStdString();
    // The system's words, in the locale the program runs in, as this test does.
    EXPECT_TRUE(tarnwell.err.contains(std::strerror(EFBIG))) << tarnwell.diagnostics().toStdString();
    // Said once.
    EXPECT_EQ(tarnwell.err.count(std::strerror(EFBIG)), 1) << tarnwell.diagnostics().toStdString();
    EXPECT_EQ(tarnwell.out, QByteArray()) << tarnwell.diagnostics().toStdString();
    const LogFile log = LogFile::read(path);
    EXPECT_TRUE(log.wholeLines);
    EXPECT_GE(log.rows.size(), 1);
    EXPECT_TRUE(log.rowsMatchHeader());
}

// What cannot be followed is refused before anything is made: the usage or the path, status 2.
TEST_F(UnattendedLog, ARequestItCannotFollowCreatesNothingAndEndsWithStatusTwo)
{
    ASSERT_TRUE(QDir(logs.path()).mkdir(QStringLiteral("folder")));
    const QString missing = logs.filePath(QStringLiteral("no such folder/log.csv"));
    const QString folder = logs.filePath(QStringLiteral("folder"));
    const QString tooLong = logs.filePath(QString(300, QLatin1Char('n')) + QStringLiteral(".csv"));
    const struct {
        QStringList arguments;
        QString said;
    } cases[] = {
        { { "--demo", "--log", missing }, missing },
        { { "--demo", "--log", folder }, folder },
        { { "--demo", "--log", tooLong }, QStringLiteral("Cannot log to %1: %2").arg(tooLong, strerror(ENAMETOOLONG)) },
        { { "--demo", "--log" }, "'--log' needs a value" },
        { { "--demo", "--log", path, "--start", "100" }, "--start and --stop" },
        { { "--demo", "--log", path, "--start", "abc", "--stop", "200" }, "'abc'" },
        { { "--demo", "--log", path, "--start", "200", "--stop", "100" }, "'200' to '100'" },
        { { "--demo", "--log", path, "--frobnicate" }, "'--frobnicate'" },
        { { "--start", "100", "--stop", "200" }, "No log file given." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        RunningProgram tarnwell(QStringLiteral(TARNWELL_PROGRAM), c.arguments, environment());
        expectExit(tarnwell, 2);
        EXPECT_TRUE(tarnwell.err.contains(c.said.toUtf8())) << tarnwell.diagnostics().toStdString();
        EXPECT_EQ(logsFolder(), QStringList { QStringLiteral("folder") });
        EXPECT_TRUE(QDir(folder).isEmpty());
    }
}

// A folder the log may not be written in is as permanent as a missing one: status 2 at once, so
// that a service manager does not start it again and again.
TEST_F(UnattendedLog, AFolderItMayNotWriteInEndsWithStatusTwo)
{
    if (UnprivilegedUser::ranThisTest({ QStringLiteral(TARNWELL_PROGRAM) }))
        return;
    const QString folder = logs.filePath(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir(logs.path()).mkdir(QStringLiteral("read-only")));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const QString inside = folder + QStringLiteral("/log.csv");
    RunningProgram tarnwell(UnprivilegedUser::program(QStringLiteral(TARNWELL_PROGRAM)), { "--demo", "--log", inside }, environment());
    expectExit(tarnwell, 2);
    EXPECT_EQ(tarnwell.err, QStringLiteral("Cannot log to %1: %2\n").arg(inside, strerror(EACCES)).toUtf8());
    EXPECT_TRUE(QDir(folder).isEmpty());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// An existing file is never replaced without --replace: refused with its path, status 2, and left
// byte for byte; with --replace it is logged to.
TEST_F(UnattendedLog, AnExistingFileIsLeftAsItWasUnlessReplaceIsGiven)
{
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    const QByteArray kept = "an earlier log\r\n\0 and more\n";
    earlier.write(kept);
    earlier.close();
    {
        RunningProgram tarnwell(QStringLiteral(TARNWELL_PROGRAM), { "--demo", "--log", path }, environment());
        expectExit(tarnwell, 2);
        EXPECT_EQ(tarnwell.err,
            QStringLiteral("Cannot log to %1: The file exists; give --replace to start it afresh.\n").arg(path).toUtf8());
        EXPECT_EQ(bytesOf(path), kept);
    }
    RunningProgram tarnwell(
        QStringLiteral(TARNWELL_PROGRAM), { "--demo", "--log", path, "--replace", "--start", "100", "--stop", "200" },
        environment());
    ASSERT_TRUE(waitUntil([&] { return hasRows(2); }, kTimeoutMs)) << tarnwell.diagnostics().toStdString();
    ::kill(static_cast<pid_t>(tarnwell.process.processId()), SIGTERM);
    expectExit(tarnwell, 0);
    const LogFile log = LogFile::read(path);
    EXPECT_EQ(log.headers, 1);
    EXPECT_TRUE(log.wholeLines);
    EXPECT_TRUE(log.rowsMatchHeader());
}

// A second run on the file a first one writes is refused before it writes anything, naming the
// path; the first goes on and ends as usual.
TEST_F(UnattendedLog, ASecondRunOnTheSameFileIsRefusedAndTheFirstGoesOn)
{
    RunningProgram first(QStringLiteral(TARNWELL_PROGRAM),
        { "--demo", "--log", path, "--start", "100", "--stop", "200" }, environment());
    ASSERT_TRUE(waitUntil([&] { return hasRows(2); }, kTimeoutMs)) << first.diagnostics().toStdString();
    for (const bool replace : { false, true }) {
        SCOPED_TRACE(replace ? "--replace" : "");
        const QByteArray before = bytesOf(path);
        QStringList arguments { "--demo", "--log", path, "--start", "300", "--stop", "400" };
        if (replace)
            arguments << "--replace";
        RunningProgram second(QStringLiteral(TARNWELL_PROGRAM), arguments, environment());
        expectExit(second, 2);
        EXPECT_TRUE(second.err.startsWith(QStringLiteral("Cannot log to %1: ").arg(path).toUtf8()))
            << second.diagnostics().toStdString();
        if (replace) {
            EXPECT_TRUE(second.err.contains("in use by another log")) << second.diagnostics().toStdString();
        }
        EXPECT_TRUE(bytesOf(path).startsWith(before));
        EXPECT_EQ(logsFolder(), QStringList { QFileInfo(path).fileName() });
    }
    const qsizetype rows = LogFile::read(path).rows.size();
    ASSERT_TRUE(waitUntil([&] { return hasRows(rows + 2); }, kTimeoutMs)) << first.diagnostics().toStdString();
    ::kill(static_cast<pid_t>(first.process.processId()), SIGTERM);
    expectExit(first, 0);
    const LogFile log = LogFile::read(path);
    EXPECT_EQ(log.headers, 1);
    EXPECT_EQ(log.header[2], " 100.00");
    EXPECT_TRUE(log.rowsMatchHeader());
}

// Log rotation: the file is moved away and a new one made at its path. The rows stay in the moved
// file under its one header; the new file is left as it was, and the run stops with the reason.
TEST_F(UnattendedLog, RotationKeepsTheRowsInTheMovedFileAndLeavesTheNewOne)
{
    RunningProgram tarnwell(QStringLiteral(TARNWELL_PROGRAM),
        { "--demo", "--log", path, "--start", "100", "--stop", "200" }, environment());
    ASSERT_TRUE(waitUntil([&] { return hasRows(2); }, kTimeoutMs)) << tarnwell.diagnostics().toStdString();
    const QString moved = rotateLog(path);
    ASSERT_FALSE(::testing::Test::HasFailure());
    expectExit(tarnwell, 1);
    EXPECT_TRUE(tarnwell.err.endsWith(QStringLiteral("The log file %1 could not be written: Another file has taken its "
                                                     "place. Its rows are kept in %2.\n")
                                          .arg(path, QFileInfo(moved).absoluteFilePath())
                                          .toUtf8()))
        << tarnwell.diagnostics().toStdString();
    EXPECT_EQ(bytesOf(path), QByteArray("fresh\n"));
    const LogFile log = LogFile::read(moved);
    EXPECT_EQ(log.headers, 1);
    EXPECT_TRUE(log.wholeLines);
    EXPECT_GE(log.rows.size(), 2);
    EXPECT_TRUE(log.rowsMatchHeader());
    // The closing line counts the rows in the run's file and its size.
    EXPECT_TRUE(tarnwell.err.contains(QStringLiteral("Logging stopped: %1 rows, %2 kB, ")
                                          .arg(log.rows.size())
                                          .arg(QFileInfo(moved).size() / 1000)
                                          .toUtf8()))
        << tarnwell.diagnostics().toStdString();
}

// Rotation by copy and truncate, or another file copied over the log: the run ends by itself with
// the reason, and the file keeps what the other program left there.
TEST_F(UnattendedLog, ALogEmptiedOrOverwrittenInPlaceEndsTheRunWithStatusOne)
{
    const QByteArray other = "\r\n\r\n\r\n  ,  , 1.00\n13 Dec 2026 14:05,  , -1\n";
    for (const QByteArray& left : { QByteArray(), other }) {
        SCOPED_TRACE(left.toStdString());
        QFile::remove(path);
        RunningProgram tarnwell(QStringLiteral(TARNWELL_PROGRAM),
            { "--demo", "--log", path, "--start", "100", "--stop", "200", "--replace" }, environment());
        ASSERT_TRUE(waitUntil([&] { return hasRows(2); }, kTimeoutMs)) << tarnwell.diagnostics().toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(left);
        file.close();
        expectExit(tarnwell, 1);
        EXPECT_TRUE(tarnwell.err.endsWith(
            QStringLiteral("The log file %1 could not be written: The file was changed by another program.\n")
                .arg(path)
                .toUtf8()))
            << tarnwell.diagnostics().toStdString();
        EXPECT_EQ(bytesOf(path), left);
    }
}

} // namespace
