#include "AnalyzerEmulator.h"
#include "device/AnalyzerPorts.h"
#include "device/DemoCommunicator.h"
#include "device/SerialCommunicator.h"
#include "modes/DefaultStartStop.h"
#include "monitoring/LoggingChartManager.h"
#include "settings/CSVReaderWriter.h"
#include "settings/FileLock.h"
#include "settings/LogFile.h"
#include "settings/UserDefaultsManager.h"
#include "support/DeviceTestSupport.h"
#include "support/PseudoTerminal.h"
#include "unattended/LogStatus.h"
#include "unattended/UnattendedLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <future>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

namespace {

// What a status wrote, read back from its stream.
class StatusOutput {
public:
    StatusOutput()
        : m_stream(std::tmpfile())
    {
    }
    ~StatusOutput() { std::fclose(m_stream); }
    std::FILE* stream() const { return m_stream; }
    QByteArray text() const
    {
        std::fflush(m_stream);
        std::rewind(m_stream);
        QByteArray bytes;
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, m_stream))
            bytes.append(buffer, static_cast<qsizetype>(n));
        return bytes;
    }

private:
    std::FILE* const m_stream;
};

// What a --demo run is given: the simulated analyzer and the bundled fallback ranges.
UnattendedLogger::Services demoServices()
{
    UnattendedLogger::Services services;
    services.makeDemoLink = [] { return std::make_shared<DemoCommunicator>(); };
    services.defaultStartStopPath = DefaultStartStop::bundledPath;
    return services;
}

TEST(LogStatus, ATerminalGetsOneLineRedrawnAnythingElseOneLinePerEvent)
{
    const LogStatus::Figures early { 1, 999, 7.9 };
    const LogStatus::Figures late { 12, 12'345'678, 3600 };
    const struct {
        bool terminal;
        QByteArray expected;
    } cases[] = {
        { true,
            "\rLogging to /logs/a.csv: 0 rows, 0 kB, 0:00:00\033[K"
            "\rLogging to /logs/a.csv: 1 row, 0 kB, 0:00:07\033[K"
            "\rLogging to /logs/a.csv: 12 rows, 12345 kB, 1:00:00\033[K\n"
            "Stopped by SIGTERM.\n" },
        { false,
            "Logging from 433.92 MHz to 868.0 MHz into /logs/a.csv\n"
            "Logging stopped: 12 rows, 12345 kB, 1:00:00\n"
            "Stopped by SIGTERM.\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.terminal);
        StatusOutput output;
        LogStatus status(output.stream(), c.terminal);
        status.started(QStringLiteral("/logs/a.csv"), 433'920'000, 868'000'000);
        status.progress(early);
        status.stopped(late, QStringLiteral("Stopped by SIGTERM."));
        EXPECT_EQ(output.text(), c.expected);
    }
}

// A reason while the status line stands starts a line of its own.
TEST(LogStatus, AReasonOnATerminalEndsTheStatusLineFirst)
{
    StatusOutput output;
    LogStatus status(output.stream(), true);
    status.started(QStringLiteral("a.csv"), 1'000'000, 2'000'000);
    status.line(QStringLiteral("Cannot log"));
    EXPECT_EQ(output.text(), QByteArray("\rLogging to a.csv: 0 rows, 0 kB, 0:00:00\033[K\nCannot log\n"));
}

// A control character in a path or a reason (a newline in a file's name) is shown escaped: it
// neither splits a status line nor reaches the terminal as itself.
TEST(LogStatus, AControlCharacterIsShownEscapedOnItsLine)
{
    const QString path = QStringLiteral("/logs/a\nb\033[2J.csv");
    const QString reason = QStringLiteral("The log file /logs/a\nb\033[2J.csv could not be written.");
    const struct {
        bool terminal;
        QByteArray expected;
    } cases[] = {
        { true,
            "\rLogging to /logs/a\\nb\\x1b[2J.csv: 0 rows, 0 kB, 0:00:00\033[K"
            "\rLogging to /logs/a\\nb\\x1b[2J.csv: 2 rows, 1 kB, 0:00:01\033[K\n"
            "The log file /logs/a\\nb\\x1b[2J.csv could not be written.\n" },
        { false,
            "Logging from 433.92 MHz to 868.0 MHz into /logs/a\\nb\\x1b[2J.csv\n"
            "Logging stopped: 2 rows, 1 kB, 0:00:01\n"
            "The log file /logs/a\\nb\\x1b[2J.csv could not be written.\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.terminal);
        StatusOutput output;
        LogStatus status(output.stream(), c.terminal);
        status.started(path, 433'920'000, 868'000'000);
        status.stopped({ 2, 1000, 1 }, reason);
        EXPECT_EQ(output.text(), c.expected);
    }
}

// The range the logger scans without one given is the logging mode's: the stored spectrum range
// when it fits the analyzer, else the stored default range for the analyzer's limits.
TEST(UnattendedLogger, WithoutARangeItTakesTheStoredSpectrumRangeElseTheAnalyzersDefault)
{
    const RFEProperties limits = RFEProperties::demo();
    const auto fallback = DefaultStartStop::storedRange(DefaultStartStop::bundledPath, DefaultStartStop::wholeMegahertzKey(limits));
    ASSERT_TRUE(fallback);
    const struct {
        LoggingRange::Range stored;
        LoggingRange::Range scanned;
    } cases[] = {
        { { 100'000'000, 200'000'000 }, { 100'000'000, 200'000'000 } },
        { { 200'000'000, 100'000'000 }, *fallback },
        { { 1'000'000, 3'000'000'000 }, *fallback },
    };
    auto& settings = UserDefaultsManager::sharedInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.first);
        settings.setSaStartFrequencyHz(c.stored.first);
        settings.setSaStopFrequencyHz(c.stored.second);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.csv"));
        StatusOutput output;
        LogStatus status(output.stream(), false);
        UnattendedLogger logger({ path, std::nullopt, true, false }, demoServices(), status);
        logger.start();
        EXPECT_TRUE(output.text().startsWith(LogStatus::startedText(path, c.scanned.first, c.scanned.second).toUtf8()))
            << output.text().toStdString();
        ASSERT_TRUE(waitUntil([&] { return logger.figures().rows >= 1; }));
        logger.stop(QStringLiteral("Stopped."));
        EXPECT_TRUE(logger.isFinished());
    }
}

// A stop writes the rows already queued; when one of them cannot be written, the stop is no clean
// one: the status and the last line say the log failed. The log's writing queue is held busy
// until after the stop was asked for, with a row waiting behind it whose file has gone.
// A demo run of 100 to 200 MHz into log.csv of a folder of its own, not started yet.
struct DemoRun {
    DemoRun()
    {
        QObject::connect(&logger, &UnattendedLogger::finished, [this](int s) { finishedStatus = s; });
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    StatusOutput output;
    LogStatus status { output.stream(), false };
    UnattendedLogger logger { { path, LoggingRange::Range { 100'000'000, 200'000'000 }, true }, demoServices(), status };
    int finishedStatus = -1;
};

// A file that comes to the path after the run was allowed to start (while the analyzer is asked
// for its limits) is not replaced without --replace: the run ends as a failed write, the file as
// it was.
TEST(UnattendedLogger, AFileThatCameMeanwhileIsNotReplaced)
{
    DemoRun run;
    const QString& path = run.path;
    StatusOutput& output = run.output;
    UnattendedLogger& logger = run.logger;
    const int& finishedStatus = run.finishedStatus;
    logger.start();
    ASSERT_EQ(finishedStatus, -1) << output.text().toStdString();
    QFile meanwhile(path);
    ASSERT_TRUE(meanwhile.open(QIODevice::WriteOnly));
    meanwhile.write("meanwhile\n");
    meanwhile.close();

    ASSERT_TRUE(waitUntil([&] { return finishedStatus != -1; }));
    EXPECT_EQ(finishedStatus, UnattendedLogger::failedStatus);
    meanwhile.open(QIODevice::ReadOnly);
    EXPECT_EQ(meanwhile.readAll(), "meanwhile\n");
    EXPECT_TRUE(output.text().endsWith(QStringLiteral("The log file %1 could not be written: %2\n")
                                           .arg(path, QString::fromLocal8Bit(std::strerror(EEXIST)))
                                           .toUtf8()))
        << output.text().toStdString();
}

// A log whose name is taken away while it runs ends naming only a name that leads to its file now,
// in a sentence of its own, or saying that it has none at the path.
TEST(UnattendedLogger, ALogThatLostItsNameEndsNamingTheNameItHasNow)
{
    const struct {
        const char* what;
        const char* linkedAs; // made before the path is removed
        bool newFile; // a new file is made at the path
        QString said; // after "The log file F could not be written: "; %1 the linked name
    } cases[] = {
        { "ln F F.1; rm F", "log.csv.1", false,
            QString::fromLocal8Bit(std::strerror(ENOENT)) + QStringLiteral(". Its rows are kept in %1.") },
        { "ln F F.1; rm F; : > F", "log.csv.1", true,
            QStringLiteral("Another file has taken its place. Its rows are kept in %1.") },
        { "linked into another folder, then removed", "elsewhere/log.csv", false,
            QString::fromLocal8Bit(std::strerror(ENOENT))
                + QStringLiteral(". Its rows are kept, but the file no longer has a name at that path.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DemoRun run;
        ASSERT_TRUE(QDir(run.dir.path()).mkdir(QStringLiteral("elsewhere")));
        const QString linked = QFileInfo(run.dir.filePath(QString::fromUtf8(c.linkedAs))).absoluteFilePath();
        run.logger.start();
        ASSERT_TRUE(waitUntil([&] { return run.logger.figures().rows >= 1; })) << run.output.text().toStdString();
        ASSERT_EQ(::link(QFile::encodeName(run.path).constData(), QFile::encodeName(linked).constData()), 0);
        ASSERT_TRUE(QFile::remove(run.path));
        if (c.newFile) {
            QFile fresh(run.path);
            ASSERT_TRUE(fresh.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(waitUntil([&] { return run.finishedStatus != -1; })) << run.output.text().toStdString();
        EXPECT_EQ(run.finishedStatus, UnattendedLogger::failedStatus);
        const QByteArray said = run.output.text();
        EXPECT_TRUE(said.endsWith(QStringLiteral("\nThe log file %1 could not be written: %2\n")
                                      .arg(run.path, c.said.contains(QLatin1String("%1")) ? c.said.arg(linked) : c.said)
                                      .toUtf8()))
            << said.toStdString();
    }
}

// A run starting at the same moment locks the file it claimed just after this one looked for a
// lock: this one is refused as the loser it is, not for a file that was there.
TEST(UnattendedLogger, ARefusalForAFileAnotherRunJustLockedSaysItIsInUse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    QFile claim(path);
    ASSERT_TRUE(claim.open(QIODevice::WriteOnly));
    claim.close();
    static int looks = 0;
    looks = 0;
    FileLock::setLockCall([](int fd, int operation) {
        if (looks++ == 0)
            return ::flock(fd, operation);
        errno = EWOULDBLOCK;
        return -1;
    });
    const QString refused = UnattendedLogger::refusal(path, false);
    FileLock::setLockCall(nullptr);
    EXPECT_EQ(refused, QStringLiteral("Cannot log to %1: The file is in use by another log.").arg(path));
}

TEST(UnattendedLogger, AStopWaitsForTheQueuedRowsAndEndsWithTheFailureOfOne)
{
    DemoRun run;
    const QString& path = run.path;
    StatusOutput& output = run.output;
    UnattendedLogger& logger = run.logger;
    const int& finishedStatus = run.finishedStatus;
    logger.start();
    ASSERT_TRUE(waitUntil([&] { return logger.figures().rows >= 1; }));

    std::promise<void> release;
    std::atomic<bool> holding { false };
    const std::shared_ptr<LoggingChartManager> manager = logger.chartManager();
    manager->whenLogWritten([&holding, held = release.get_future().share()] {
        holding = true;
        held.wait();
    });
    ASSERT_TRUE(waitUntil([&] { return holding.load(); }));
    const std::uint64_t queued = manager->logProgress().rowsQueued;
    ASSERT_TRUE(waitUntil([&] { return manager->logProgress().rowsQueued > queued; }));
    ASSERT_TRUE(QFile::remove(path));

    // Let go only once the stop has begun.
    std::atomic<bool> stopping { false };
    std::thread releaser([&] {
        while (!stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        release.set_value();
    });
    stopping = true;
    logger.stop(QStringLiteral("Stopped by SIGTERM."));
    releaser.join();

    EXPECT_EQ(finishedStatus, UnattendedLogger::failedStatus);
    const QByteArray said = output.text();
    EXPECT_TRUE(said.endsWith(QStringLiteral("The log file %1 could not be written: %2\n")
                                  .arg(path, QString::fromLocal8Bit(std::strerror(ENOENT)))
                                  .toUtf8()))
        << said.toStdString();
    EXPECT_FALSE(said.contains("Stopped by SIGTERM.")) << said.toStdString();
}

// Two --replace runs started together: both were allowed to start, one took the file first. The
// other ends as a request it cannot follow, and the winner's file stays as it is.
TEST(UnattendedLogger, TheRunThatLosesAFileToOneStartedTogetherEndsWithStatusTwo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    // The scan, and so the run's header, waits until the other run has taken the file.
    const auto link = std::make_shared<DemoCommunicator>();
    std::promise<void> release;
    link->writingQueue().addOperation([held = release.get_future().share()] { held.wait(); });
    UnattendedLogger::Services services = demoServices();
    services.makeDemoLink = [link] { return link; };
    StatusOutput output;
    LogStatus status { output.stream(), false };
    UnattendedLogger logger { { path, LoggingRange::Range { 100'000'000, 200'000'000 }, true, true }, services, status };
    int finishedStatus = -1;
    QObject::connect(&logger, &UnattendedLogger::finished, [&finishedStatus](int s) { finishedStatus = s; });
    logger.start();
    ASSERT_EQ(finishedStatus, -1) << output.text().toStdString();
    FileResult result;
    const std::unique_ptr<LogFile> winner = CSVReaderWriter::sharedInstance().startLog({ 1.0 }, path, result);
    release.set_value();
    ASSERT_TRUE(winner) << result.message.toStdString();

    ASSERT_TRUE(waitUntil([&] { return finishedStatus != -1; }));
    EXPECT_EQ(finishedStatus, UnattendedLogger::refusedStatus);
    EXPECT_TRUE(output.text().endsWith(
        QStringLiteral("The log file %1 could not be written: The file is in use by another log.\n").arg(path).toUtf8()))
        << output.text().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), CSVReaderWriter::logHeader({ 1.0 }));
}

// A file system mounted at the path (a bind mount of a file) cannot be replaced by a log.
TEST(UnattendedLogger, AMountPointAtThePathIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    const QString source = dir.filePath(QStringLiteral("source.csv"));
    for (const QString& name : { path, source }) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(path).constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "no bind mount here: " << std::strerror(errno);
    const QString refused = UnattendedLogger::refusal(path, true);
    ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
    EXPECT_EQ(refused, QStringLiteral("Cannot log to %1: A file system is mounted there.").arg(path));
    EXPECT_EQ(UnattendedLogger::refusal(path, true), QString());
}

// The system's ports as a service sees them: one, of the analyzer's vendor.
class OnePort : public AnalyzerPorts {
public:
    explicit OnePort(const QString& path)
    {
        m_port.systemLocation = path;
        m_port.portName = path.section(QLatin1Char('/'), -1);
        m_port.vendorId = analyzerVendorID;
    }
    QList<SerialPortInfo> availablePorts() const override { return { m_port }; }

private:
    SerialPortInfo m_port;
};

// Whatever sits on the analyzer's port without giving a usable first report (silence, noise, a
// report of limits no analyzer has) is waited for no longer than the time given: the port is
// named at once, and the run ends with status 1 naming it again, nothing created.
TEST(UnattendedLogger, ADeviceThatNeverAnswersIsNamedAtOnceAndGivenUpWithStatusOne)
{
    static constexpr char noise[] = "\x00\xff$S\x70\x01\x02 garbage\r\n#C2-M:006,255,XX.XX\r\n\xfe";
    const struct {
        const char* what;
        QByteArray sent;
    } cases[] = {
        { "silence", {} },
        { "noise", QByteArray(noise, sizeof noise - 1) },
        { "limits refused (lowest above highest)",
            "#C2-F:0015000,0000000,-010,-120,0112,0,000,2700000,0015000,0600000,00200,0000,000\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PseudoTerminal device;
        ASSERT_TRUE(device.isOpen());
        OnePort ports(device.path());
        UnattendedLogger::Services services;
        services.ports = &ports;
        services.makeSerialLink = [](const SerialPortInfo& port) { return std::make_shared<SerialCommunicator>(port); };
        services.defaultStartStopPath = DefaultStartStop::bundledPath;
        services.answerTimeout = std::chrono::milliseconds(300);
        QTemporaryDir dir;
        StatusOutput output;
        LogStatus status(output.stream(), false);
        UnattendedLogger logger({ dir.filePath(QStringLiteral("log.csv")), std::nullopt, false, false }, std::move(services), status);
        int finishedStatus = -1;
        QObject::connect(&logger, &UnattendedLogger::finished, [&finishedStatus](int s) { finishedStatus = s; });

        logger.start();
        const QByteArray waiting = QStringLiteral("Waiting for the analyzer on %1 to answer.\n").arg(device.path()).toUtf8();
        EXPECT_EQ(output.text(), waiting);
        // Sent once the link has asked, so that it listens.
        ASSERT_TRUE(waitUntil([&] { return !device.received().isEmpty(); }));
        ASSERT_TRUE(device.send(c.sent));

        ASSERT_TRUE(waitUntil([&] { return finishedStatus != -1; }));
        EXPECT_EQ(finishedStatus, UnattendedLogger::failedStatus);
        EXPECT_EQ(output.text(), waiting + QStringLiteral("The analyzer on %1 did not answer.\n").arg(device.path()).toUtf8());
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
}

// The wait ends with the first usable report: given no time at all to answer, the demo link, which
// answers as it is asked, still logs until stopped.
TEST(UnattendedLogger, AnAnswerEndsTheWait)
{
    UnattendedLogger::Services services = demoServices();
    services.answerTimeout = std::chrono::milliseconds(0);
    QTemporaryDir dir;
    StatusOutput output;
    LogStatus status(output.stream(), false);
    UnattendedLogger logger(
        { dir.filePath(QStringLiteral("log.csv")), LoggingRange::Range { 100'000'000, 200'000'000 }, true }, std::move(services), status);
    int finishedStatus = -1;
    QObject::connect(&logger, &UnattendedLogger::finished, [&finishedStatus](int s) { finishedStatus = s; });
    logger.start();
    ASSERT_TRUE(waitUntil([&] { return logger.figures().rows >= 2 || finishedStatus != -1; }));
    EXPECT_EQ(finishedStatus, -1) << output.text().toStdString();
    logger.stop(QStringLiteral("Stopped."));
    EXPECT_EQ(finishedStatus, UnattendedLogger::stoppedStatus);
    EXPECT_TRUE(output.text().endsWith("\nStopped.\n")) << output.text().toStdString();
}

// The emulated analyzer on its pseudo-terminal as the only port, logged from 400 to 500 MHz with
// the waits given; not started yet.
struct EmulatedRun {
    EmulatedRun(const AnalyzerEmulator::Options& options, std::chrono::milliseconds wait, std::chrono::milliseconds askAgain)
        : emulator(options)
        , started(emulator.start())
        , ports(QString::fromStdString(emulator.portPath()))
    {
        UnattendedLogger::Services services;
        services.ports = &ports;
        services.makeSerialLink = [](const SerialPortInfo& port) { return std::make_shared<SerialCommunicator>(port); };
        services.answerTimeout = wait;
        services.askAgainInterval = askAgain;
        logger.emplace(UnattendedLogger::Request { path, LoggingRange::Range { 400'000'000, 500'000'000 }, false, false },
            std::move(services), status);
        QObject::connect(&*logger, &UnattendedLogger::finished, [this](int s) { finishedStatus = s; });
    }
    QString port() const { return QString::fromStdString(emulator.portPath()); }

    AnalyzerEmulator emulator;
    const bool started;
    OnePort ports;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    StatusOutput output;
    LogStatus status { output.stream(), false };
    std::optional<UnattendedLogger> logger;
    int finishedStatus = -1;
};

// An analyzer that was not awake for the request sent when its port opened is asked again while
// the run waits, and is logged once it answers.
TEST(UnattendedLogger, AnAnalyzerThatMissedTheFirstRequestsIsAskedAgain)
{
    AnalyzerEmulator::Options options;
    options.faults.unansweredRequests = 3;
    EmulatedRun run(options, std::chrono::seconds(5), std::chrono::milliseconds(50));
    ASSERT_TRUE(run.started);
    run.logger->start();
    ASSERT_TRUE(waitUntil([&] { return run.logger->figures().rows >= 2 || run.finishedStatus != -1; }));
    EXPECT_EQ(run.finishedStatus, -1) << run.output.text().toStdString();
    const std::vector<std::string> commands = run.emulator.commands();
    const auto firstRange = std::find_if(commands.begin(), commands.end(), [](const std::string& c) { return c.rfind("C2-F:", 0) == 0; });
    EXPECT_GE(std::count(commands.begin(), firstRange, std::string("C0")), 4);
    run.logger->stop(QStringLiteral("Stopped."));
    EXPECT_EQ(run.finishedStatus, UnattendedLogger::stoppedStatus);
}

// An analyzer that answers but sends no sweep of the range asked for (none at all, only of another
// range, or none any more) ends the run with status 1 once the wait has passed, as one that never
// answers does, naming the port and the range; the rows before stay.
TEST(UnattendedLogger, AnAnalyzerThatSendsNoSweepOfTheRangeEndsTheRunWithStatusOne)
{
    const struct {
        const char* what;
        bool sweeping;
        std::int64_t reportedStartOffsetHz;
        int rowsFirst; // then the sweeps stop
        const char* said;
    } cases[] = {
        { "no sweep at all", false, 0, 0, "The analyzer on %1 did not sweep 400.0 MHz to 500.0 MHz." },
        { "sweeps of another range", true, 500'000, 0, "The analyzer on %1 did not sweep 400.0 MHz to 500.0 MHz." },
        { "sweeps that stop", true, 0, 2, "The analyzer on %1 stopped sweeping 400.0 MHz to 500.0 MHz." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AnalyzerEmulator::Options options;
        options.sweeping = c.sweeping;
        options.faults.reportedStartOffsetHz = c.reportedStartOffsetHz;
        EmulatedRun run(options, std::chrono::seconds(1), std::chrono::milliseconds(50));
        ASSERT_TRUE(run.started);
        run.logger->start();
        if (c.rowsFirst > 0) {
            ASSERT_TRUE(waitUntil([&] { return run.logger->figures().rows >= static_cast<std::uint64_t>(c.rowsFirst); }));
            run.emulator.setSweeping(false);
        }
        ASSERT_TRUE(waitUntil([&] { return run.finishedStatus != -1; }));
        EXPECT_EQ(run.finishedStatus, UnattendedLogger::failedStatus);
        const QString said = QString::fromUtf8(run.output.text());
        const QString expected = QStringLiteral("^Waiting for the analyzer on %1 to answer\\.\n"
                                                "Logging from 400\\.0 MHz to 500\\.0 MHz into %2\n"
                                                "([0-9]+ sweeps of another range skipped\n)*"
                                                "Logging stopped: ([0-9]+) rows?, [0-9]+ kB, 0:00:[0-9][0-9]\n"
                                                "%3\n$")
                                     .arg(QRegularExpression::escape(run.port()), QRegularExpression::escape(run.path),
                                         QRegularExpression::escape(QString::fromLatin1(c.said).arg(run.port())));
        const QRegularExpressionMatch match = QRegularExpression(expected).match(said);
        ASSERT_TRUE(match.hasMatch()) << said.toStdString();
        EXPECT_EQ(match.captured(2).toInt() > 0, c.rowsFirst > 0) << said.toStdString();
    }
}

} // namespace
