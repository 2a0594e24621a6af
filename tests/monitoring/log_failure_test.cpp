#include "MonitoringModeFixture.h"
#include "MonitoringTestSupport.h"
#include "monitoring/LoggingChartManager.h"
#include "monitoring/LoggingController.h"
#include "monitoring/LoggingWriteQueue.h"
#include "support/FakeDialogs.h"
#include "support/FileSizeLimit.h"
#include "support/LogRotation.h"
#include "support/UnprivilegedUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace monitoringtest;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Rows go only under their own log's header, once it was written; the first failed write of a log
// is reported once, with the file and the reason, and nothing more of that log is written.
TEST(LoggingWriteQueue, RowsFollowOnlyTheirOwnWrittenHeaderAndTheFirstFailureEndsTheLog)
{
    std::mutex mutex;
    QStringList attempted;
    std::vector<LoggingWriteQueue::Failure> failures;
    const QString failingHeader = QStringLiteral("header 2");
    const QString failingRow = QStringLiteral("12");
    LoggingWriteQueue queue(
        [&](const LoggingWriteQueue::Failure& failure) {
            std::lock_guard lock(mutex);
            failures.push_back(failure);
        },
        LoggingWriteQueue::kQueuedRowBytesLimit,
        [&](const std::vector<double>& frequencies, const QString&) {
            std::lock_guard lock(mutex);
            attempted.push_back(QStringLiteral("header %1").arg(frequencies.size()));
            return attempted.back() == failingHeader ? FileResult::failure(reason(EACCES)) : FileResult::success();
        },
        [&](const std::vector<LogRow>& rows, const QString&, std::size_t& rowsWritten) {
            std::lock_guard lock(mutex);
            rowsWritten = 0;
            for (const LogRow& row : rows) {
                attempted.push_back(QString::number(row.amplitudes.front()));
                if (attempted.back() == failingRow)
                    return FileResult::failure(reason(ENOSPC));
                ++rowsWritten;
            }
            return FileResult::success();
        });
    const QString path = QStringLiteral("/logs/run.csv");
    auto run = [&](std::size_t points, std::vector<int> rows, bool header = true) {
        const std::uint64_t log = queue.startLog();
        if (header)
            queue.writeHeader(log, std::vector<double>(points, 100.0), path);
        for (const int row : rows)
            queue.appendRow(log, std::vector<int>(points, row), path, QDateTime());
        queue.waitForWrites();
        return log;
    };

    const std::uint64_t first = run(1, { 11, 12, 13 }); // the disk fills at the second row
    const std::uint64_t second = run(2, { 21, 22 }); // the header cannot be written
    run(3, { 31 }, false); // no header asked for: no row either
    run(4, { 41 });
    EXPECT_EQ(attempted, QStringList({ "header 1", "11", "12", "header 2", "header 4", "41" }));
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].log, first);
    EXPECT_FALSE(failures[0].header);
    EXPECT_EQ(failures[0].path, path);
    EXPECT_EQ(failures[0].reason, reason(ENOSPC));
    EXPECT_EQ(failures[1].log, second);
    EXPECT_TRUE(failures[1].header);
    EXPECT_EQ(failures[1].reason, reason(EACCES));
}

// On a nearly full disk the new run's header (wide: 300 frequencies) cannot be written, while one of
// its rows would still fit after the earlier run's log: the earlier log stays as it was.
TEST(LoggingChartManager, ARunWhoseHeaderCannotBeWrittenAddsNoRowUnderTheEarlierHeader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    LoggingChartManager manager(100'000'000, 200'000'000, 100, nullptr);
    manager.setFileURL(path);
    std::vector<LoggingWriteQueue::Failure> failures;
    std::mutex mutex;
    manager.setLogFailed([&](const LoggingWriteQueue::Failure& failure) {
        std::lock_guard lock(mutex);
        failures.push_back(failure);
    });
    manager.prepareChartsForNewScan(scanOf(3, 470'000'000));
    manager.chartSubscan(subscan(ramp(3)));
    manager.waitForLogWrites();
    const QByteArray earlier = bytesOf(path);
    ASSERT_TRUE(earlier.startsWith("\r\n\r\n\r\n  ,  , 470.00, 470.25, 470.50\n")) << earlier.toStdString();

    {
        const FileSizeLimit nearlyFull(2000);
        manager.prepareChartsForNewScan(scanOf(300, 100'000'000));
        for (int s = 0; s < 3; ++s)
            manager.chartSubscan(subscan(std::vector<std::int64_t>(300, -1)));
        manager.waitForLogWrites();
    }
    EXPECT_EQ(bytesOf(path), earlier);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].header);
    EXPECT_EQ(failures[0].path, path);
    EXPECT_FALSE(failures[0].reason.isEmpty());
    EXPECT_TRUE(manager.isCurrentLog(failures[0].log));
}

// The logging mode in a window: Start with a file, then what the disk does to it.
class LogFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        controller = new LoggingController(&dialogs, &parent);
        controller->setLogFileURL(path);
        controller->viewWillAppear();
        controller->setStartStopFrequencies(100'000'000, 200'000'000);
        controller->setRFEProperties(RFEProperties(15'000'000, 2'700'000'000, 2'000'000, 600'000'000, 112));
    }

    // Start as the parent controller does it, then the link's set-up of the scan.
    void start()
    {
        controller->prepareForScan();
        ASSERT_EQ(parent.started.size(), 1u);
        controller->disableScanControls();
        controller->setupCharts(100'000'000, 100'000'000 + 112 * 250'000, 112 * 250'000, 1, 112);
        controller->chartManager()->waitForLogWrites();
    }

    void scans(int count)
    {
        for (int s = 0; s < count; ++s)
            controller->processSubscan(subscan(ramp(112)));
        controller->chartManager()->waitForLogWrites();
    }

    // The one sheet the failure shows, once it has come to the main thread.
    void expectStoppedSaying(const QString& informativeText)
    {
        ASSERT_TRUE(scantest::processEventsUntil([&] { return !dialogs.sheets.empty(); }));
        QCoreApplication::processEvents();
        ASSERT_EQ(dialogs.sheets.size(), 1u) << dialogs.shown().toStdString();
        EXPECT_EQ(dialogs.sheets[0].message, QStringLiteral("Logging Stopped"));
        EXPECT_EQ(dialogs.sheets[0].informativeText, informativeText);
        EXPECT_EQ(dialogs.sheets[0].window, controller->window());
        EXPECT_EQ(parent.stops, 1) << "the collection is stopped as by Stop";
    }

    QString rowLost(int error) const
    {
        return QStringLiteral("A row could not be added to the log file %1: %2. The rows written before it are kept.")
            .arg(path, reason(error));
    }
    // The file was removed, or a folder took its place: its rows went with it.
    QString rowLostWithTheFile(const QString& why) const
    {
        return QStringLiteral("A row could not be added to the log file %1: %2. The file is no longer there.")
            .arg(path, why);
    }
    QString notRegular() const { return QStringLiteral("%1 is not a regular file").arg(path); }

    void startAfresh()
    {
        dialogs.sheets.clear();
        parent.started.clear();
        parent.stops = 0;
        controller->enableScanControls();
        start();
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scan log.csv"));
    FakeDialogs dialogs;
    FakeModeParent parent;
    LoggingController* controller = nullptr;
};

TEST_F(LogFailure, AFolderInPlaceOfTheLogStopsAtTheHeader)
{
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    start();
    scans(2);
    ASSERT_TRUE(scantest::processEventsUntil([&] { return !dialogs.sheets.empty(); }));
    EXPECT_EQ(dialogs.sheets[0].message, QStringLiteral("Logging Stopped"));
    EXPECT_TRUE(dialogs.sheets[0].informativeText.startsWith(
        QStringLiteral("The log file %1 could not be started: ").arg(path)))
        << dialogs.sheets[0].informativeText.toStdString();
    EXPECT_EQ(parent.stops, 1);
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inside")).isDir());
}

// A log path that leads (through a link or not) to something other than a regular file is
// refused at the header, and left as it was: the header is written by renaming a new file over the
// target, which would replace a FIFO, a socket or a device by a regular file.
TEST_F(LogFailure, APathToAFifoOrSocketIsRefusedAndLeftAsItWas)
{
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0) << std::strerror(errno);
    const QString socketPath = dir.filePath(QStringLiteral("socket"));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    const auto typeOf = [](const QString& file) {
        struct stat status {};
        return ::stat(QFile::encodeName(file).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0u;
    };

    const struct {
        const char* name;
        QString target;
        bool link;
    } cases[] = {
        { "a FIFO", fifo, false },
        { "a link to a FIFO", fifo, true },
        { "a link to a socket", socketPath, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        if (c.link) {
            ASSERT_TRUE(QFile::link(c.target, path));
        } else {
            ASSERT_TRUE(QFile::rename(c.target, path));
        }
        const QString placed = c.link ? c.target : path;
        const auto type = typeOf(placed);
        startAfresh();
        scans(2);
        expectStoppedSaying(QStringLiteral("The log file %1 could not be started: %2.")
                                .arg(path,
                                    c.link ? QStringLiteral("%1 links to %2, which is not a regular file")
                                                 .arg(path, QFileInfo(c.target).canonicalFilePath())
                                           : notRegular()));
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.link);
        EXPECT_EQ(typeOf(placed), type) << "replaced";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
            c.link ? 3 : 2)
            << "nothing else is made";
        if (!c.link) {
            ASSERT_TRUE(QFile::rename(path, c.target));
        }
    }
    ::close(socket);
}

// A link to a regular file is written through, and stays a link.
TEST_F(LogFailure, ALinkToARegularFileIsWrittenThroughAndStaysALink)
{
    const QString target = dir.filePath(QStringLiteral("kept elsewhere.csv"));
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier log\n");
    earlier.close();
    ASSERT_TRUE(QFile::link(target, path));
    start();
    scans(2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.sheets.empty()) << dialogs.shown().toStdString();
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    const QByteArray log = bytesOf(target);
    EXPECT_TRUE(log.startsWith("\r\n\r\n\r\n  ,  , 100.00,")) << log.toStdString();
    EXPECT_EQ(log.count('\n'), 4 + 2) << "the header's four lines and two rows";
}

// Removed, or replaced by a folder, while logging: no new file without a header is made.
TEST_F(LogFailure, ALogRemovedOrReplacedWhileLoggingStopsAtTheNextRow)
{
    for (const bool byFolder : { false, true }) {
        SCOPED_TRACE(byFolder ? "replaced by a folder" : "removed");
        startAfresh();
        scans(1);
        ASSERT_TRUE(QFile::remove(path));
        if (byFolder) {
            ASSERT_TRUE(QDir().mkdir(path));
        }
        scans(2);
        expectStoppedSaying(rowLostWithTheFile(byFolder ? notRegular() : reason(ENOENT)));
        EXPECT_EQ(QFileInfo(path).isDir(), byFolder);
        EXPECT_EQ(QFileInfo::exists(path), byFolder);
        if (byFolder) {
            ASSERT_TRUE(QDir(path).removeRecursively());
        }
    }
}

// Log rotation: the file is moved away and a new one made at its path. The run's rows go only into
// the file of its header, which keeps them wherever it now is; the new file is left alone and the
// run stops as a failed write does.
TEST_F(LogFailure, ARotatedLogStopsAndItsRowsStayInTheMovedFile)
{
    start();
    scans(2);
    const QByteArray written = bytesOf(path);
    const QString moved = rotateLog(path);
    ASSERT_FALSE(::testing::Test::HasFailure());
    scans(2);
    expectStoppedSaying(
        QStringLiteral("A row could not be added to the log file %1: Another file has taken its place. "
                       "The rows written before it are kept in %2.")
            .arg(path, QFileInfo(moved).absoluteFilePath()));
    EXPECT_EQ(bytesOf(path), QByteArray("fresh\n"));
    EXPECT_EQ(bytesOf(moved), written);
    EXPECT_EQ(written.count("\r\n\r\n\r\n"), 1);
    EXPECT_EQ(written.count('\n'), 4 + 2) << "the header's four lines and two rows";
    // The size shown is the run's file's, not the new file's at the path.
    controller->scanStopped();
    const QString ownSize = LoggingController::fileSizeText(written.size());
    EXPECT_TRUE(scantest::processEventsUntil([&] { return controller->fileSizeLabel()->text() == ownSize; }))
        << controller->fileSizeLabel()->text().toStdString();
}

// The path removed while another name still leads to the run's file: the sheet names that name,
// never the kernel's words for a removed one, or says the file has none at the path.
TEST_F(LogFailure, ALogThatLostItsNameNamesOnlyANameThatLeadsToIt)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
    for (const QString& linked : { path + QStringLiteral(".1"), dir.filePath(QStringLiteral("elsewhere/log.csv")) }) {
        SCOPED_TRACE(linked.toStdString());
        startAfresh();
        scans(1);
        ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(linked).constData()), 0);
        ASSERT_TRUE(QFile::remove(path));
        scans(1);
        const QString kept = linked.endsWith(QLatin1String(".1"))
            ? QStringLiteral("kept in %1.").arg(QFileInfo(linked).absoluteFilePath())
            : QStringLiteral("kept, but the file no longer has a name at that path.");
        expectStoppedSaying(QStringLiteral("A row could not be added to the log file %1: %2. The rows written before it are %3")
                                .arg(path, reason(ENOENT), kept));
    }
}

// Rotation by copy and truncate, or another program writing into the file: the run stops and adds
// nothing to what the file now holds.
TEST_F(LogFailure, ALogEmptiedOrOverwrittenInPlaceStopsAndTakesNoFurtherRow)
{
    for (const QByteArray& other : { QByteArray(), QByteArray("\r\n\r\n\r\n  ,  , 1.00\nanother log\n") }) {
        SCOPED_TRACE(other.toStdString());
        startAfresh();
        scans(2);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(other);
        file.close();
        scans(2);
        expectStoppedSaying(
            QStringLiteral("A row could not be added to the log file %1: The file was changed by another program.")
                .arg(path));
        EXPECT_EQ(bytesOf(path), other);
    }
}

// Stop lets the run's file go: another run may start on it at once. A Start refused because
// another run holds the file leaves "Started:" and "File size" as they were.
TEST_F(LogFailure, StopLetsTheFileGoAndARefusedStartKeepsTheFigures)
{
    start();
    scans(2);
    controller->scanStopped();
    controller->enableScanControls();
    const QString ownSize = LoggingController::fileSizeText(bytesOf(path).size());
    ASSERT_TRUE(scantest::processEventsUntil([&] { return controller->fileSizeLabel()->text() == ownSize; }))
        << controller->fileSizeLabel()->text().toStdString();
    controller->chartManager()->waitForLogWrites();
    EXPECT_EQ(LogFile::heldByAnotherRun(path), QString());

    LoggingChartManager second(100'000'000, 200'000'000, 100, nullptr);
    second.setFileURL(path);
    second.prepareChartsForNewScan(scanOf(3, 470'000'000));
    second.chartSubscan(subscan(ramp(3)));
    second.waitForLogWrites();
    ASSERT_TRUE(bytesOf(path).startsWith("\r\n\r\n\r\n  ,  , 470.00, 470.25, 470.50\n")) << bytesOf(path).toStdString();

    controller->startTimeLabel()->setText(QStringLiteral("13 Dec 2026 14:05:59"));
    startAfresh();
    expectStoppedSaying(
        QStringLiteral("The log file %1 could not be started: The file is in use by another log.").arg(path));
    controller->scanStopped();
    controller->chartManager()->waitForLogWrites();
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->startTimeLabel()->text(), QStringLiteral("13 Dec 2026 14:05:59"));
    EXPECT_EQ(controller->fileSizeLabel()->text(), ownSize);
}

// A second run on a file that another run writes is refused before it writes anything; the first
// goes on untouched.
TEST_F(LogFailure, ASecondRunOnTheSameFileIsRefusedAndTheFirstGoesOn)
{
    LoggingChartManager first(100'000'000, 200'000'000, 100, nullptr);
    first.setFileURL(path);
    first.prepareChartsForNewScan(scanOf(3, 470'000'000));
    first.chartSubscan(subscan(ramp(3)));
    first.waitForLogWrites();
    const QByteArray before = bytesOf(path);
    ASSERT_TRUE(before.startsWith("\r\n\r\n\r\n  ,  , 470.00, 470.25, 470.50\n")) << before.toStdString();

    start();
    scans(2);
    expectStoppedSaying(
        QStringLiteral("The log file %1 could not be started: The file is in use by another log.").arg(path));
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "nothing else is made";

    first.chartSubscan(subscan(ramp(3)));
    first.waitForLogWrites();
    const QByteArray after = bytesOf(path);
    EXPECT_TRUE(after.startsWith(before));
    EXPECT_EQ(after.count('\n'), before.count('\n') + 1);
}

// Rows still queued at Stop fail after the view has been shown again and its chart manager
// replaced: the failure still reaches the window.
TEST_F(LogFailure, ARowFailingAfterTheManagerWasReplacedIsStillShown)
{
    start();
    scans(1);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    controller->processSubscan(subscan(ramp(112)));
    controller->enableScanControls();
    controller->viewWillAppear();
    ASSERT_TRUE(scantest::processEventsUntil([&] { return !dialogs.sheets.empty(); }));
    EXPECT_EQ(dialogs.sheets[0].message, QStringLiteral("Logging Stopped"));
    EXPECT_EQ(dialogs.sheets[0].informativeText, rowLostWithTheFile(notRegular()));
    EXPECT_EQ(parent.stops, 0) << "nothing was collecting any more";
    ASSERT_TRUE(QDir(path).removeRecursively());
}

// A full disk: the rows written so far stay whole, and nothing of the row that did not fit.
TEST_F(LogFailure, AFullDiskStopsAtTheRowThatDoesNotFit)
{
    start();
    scans(2);
    const QByteArray written = bytesOf(path);
    {
        const FileSizeLimit full(static_cast<rlim_t>(written.size()) + 100);
        scans(2);
    }
    expectStoppedSaying(rowLost(EFBIG));
    EXPECT_EQ(bytesOf(path), written);
}

// A read-only folder: the earlier log in it stays as it was.
TEST_F(LogFailure, AReadOnlyFolderStopsAtTheHeaderAndKeepsTheEarlierLog)
{
    if (UnprivilegedUser::ranThisTest())
        return;
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier log\n");
    earlier.close();
    const QFile::Permissions writable = QFile::permissions(dir.path());
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    start();
    scans(2);
    QFile::setPermissions(dir.path(), writable);
    ASSERT_TRUE(scantest::processEventsUntil([&] { return !dialogs.sheets.empty(); }));
    EXPECT_TRUE(dialogs.sheets[0].informativeText.startsWith(
        QStringLiteral("The log file %1 could not be started: ").arg(path)));
    EXPECT_EQ(parent.stops, 1);
    EXPECT_EQ(bytesOf(path), QByteArray("an earlier log\n"));
}

} // namespace
