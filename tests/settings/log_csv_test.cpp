#include "NoReplaceLessCalls.h"
#include "TestPaths.h"
#include "settings/CSVReaderWriter.h"
#include "settings/FileAppender.h"
#include "settings/FileLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <limits>
#include <gtest/gtest.h>

namespace {

// The logging mode's formatter in an English locale at 14:05 on 13 December 2026.
LogDateFormatter englishAt1405()
{
    return LogDateFormatter(QLocale(QLocale::English, QLocale::UnitedKingdom),
        [] { return QDateTime(QDate(2026, 12, 13), QTime(14, 5, 59)); });
}

class LogCSVTest : public ::testing::Test {
protected:
    CSVReaderWriter& writer = CSVReaderWriter::sharedInstance();
    QTemporaryDir dir;
};

TEST(LogHeader, IsThreeEmptyLinesThenTheFrequenciesWithTwoDecimals)
{
    const struct {
        std::vector<double> frequencies;
        const char* header;
    } cases[] = {
        { { 433.92, 434.0 }, "\r\n\r\n\r\n  ,  , 433.92, 434.00\n" },
        { {}, "\r\n\r\n\r\n  ,  \n" },
        { { 433.925, 0.125, 2400.0, 0.005 }, "\r\n\r\n\r\n  ,  , 433.93, 0.12, 2400.00, 0.01\n" },
        { { -0.001 }, "\r\n\r\n\r\n  ,  , -0.00\n" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSVReaderWriter::logHeader(c.frequencies).toStdString(), c.header);
}

TEST(LogRow, IsTheStampTwoSpacesAndTheAmplitudes)
{
    EXPECT_EQ(CSVReaderWriter::logRow(englishAt1405().stringForCurrentDate(), { -85, -97 }).toStdString(),
        "13 Dec 2026 14:05,  , -85, -97\n");
    EXPECT_EQ(CSVReaderWriter::logRow("13 Dec 2026 14:05", {}).toStdString(), "13 Dec 2026 14:05,  \n");
    // The stamp is the locale's, in UTF-8.
    const LogDateFormatter french(
        QLocale(QLocale::French, QLocale::France), [] { return QDateTime(QDate(2026, 2, 3), QTime(9, 7)); });
    EXPECT_EQ(CSVReaderWriter::logRow(french.stringForCurrentDate(), { 0 }),
        QString("3 févr. 2026 09:07,  , 0\n").toUtf8());
}

TEST_F(LogCSVTest, HeaderStartsTheFileAfreshAndRowsFollowIt)
{
    const QString path = dir.filePath("log.csv");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray("an earlier log\n").repeated(100));
    old.close();

    ASSERT_TRUE(writer.writeLogFrequenciesToCSV({ 433.92, 434.0 }, path).ok);
    ASSERT_TRUE(writer.writeLogAmplitudesToCSV({ -85, -97 }, path, englishAt1405()).ok);
    ASSERT_TRUE(writer.writeLogAmplitudesToCSV({ -86, -98 }, path, englishAt1405()).ok);
    EXPECT_EQ(contents(path).toStdString(),
        "\r\n\r\n\r\n  ,  , 433.92, 434.00\n"
        "13 Dec 2026 14:05,  , -85, -97\n"
        "13 Dec 2026 14:05,  , -86, -98\n");

    // Deleted after its header: a row never starts a file of its own, without the header.
    QFile::remove(path);
    ::testing::internal::CaptureStdout();
    const FileResult orphan = writer.writeLogAmplitudesToCSV({ -1 }, path, englishAt1405());
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(orphan.ok);
    EXPECT_EQ(orphan.message, QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_FALSE(QFile::exists(path));
}

// Rows written together: each has the stamp of its own moment, and the widest numbers whole.
TEST_F(LogCSVTest, RowsWrittenTogetherKeepTheirOwnStampsAndNeverStartAFile)
{
    const QString path = dir.filePath("log.csv");
    FileResult started;
    const std::unique_ptr<LogFile> file = writer.startLog({ 433.92, 434.0 }, path, started);
    ASSERT_TRUE(file && started.ok) << started.message.toStdString();
    const QDate day(2026, 12, 13);
    const std::vector<LogRow> rows {
        { { -85, -97 }, QDateTime(day, QTime(14, 5, 59, 0)) },
        { { -86, -98 }, QDateTime(day, QTime(14, 5, 59, 900)) },
        { { std::numeric_limits<int>::min(), std::numeric_limits<int>::max() }, QDateTime(day, QTime(14, 6, 0, 100)) },
        { {}, QDateTime(day.addDays(1), QTime(14, 6, 0, 200)) },
        { { -1 }, QDateTime(day, QTime(9, 30)).toUTC() }, // shown in local time
    };
    const LogDateFormatter english(QLocale(QLocale::English, QLocale::UnitedKingdom));
    std::size_t written = 0;
    ASSERT_TRUE(writer.writeLogRowsToCSV(rows, *file, english, written).ok);
    EXPECT_EQ(written, rows.size());
    EXPECT_EQ(contents(path).toStdString(),
        "\r\n\r\n\r\n  ,  , 433.92, 434.00\n"
        "13 Dec 2026 14:05,  , -85, -97\n"
        "13 Dec 2026 14:05,  , -86, -98\n"
        "13 Dec 2026 14:06,  , -2147483648, 2147483647\n"
        "14 Dec 2026 14:06,  \n"
        "13 Dec 2026 09:30,  , -1\n");
    // The same second in another locale has that locale's stamp.
    const QByteArray before = contents(path);
    const LogDateFormatter french(QLocale(QLocale::French, QLocale::France));
    ASSERT_TRUE(writer.writeLogRowsToCSV({ { { -2 }, QDateTime(day, QTime(9, 30)) } }, *file, french, written).ok);
    EXPECT_EQ(contents(path), before + QString("13 déc. 2026 09:30,  , -2\n").toUtf8());
    EXPECT_EQ(file->size(), contents(path).size());

    QFile::remove(path);
    const FileResult orphan = writer.writeLogRowsToCSV(rows, *file, english, written);
    EXPECT_EQ(orphan.message, QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(file->isRemoved());
    EXPECT_FALSE(QFile::exists(path));
}

// A run holds its file until it ends: another run is refused before it writes anything, and may
// start once the first has ended. Nothing but the log is left in the folder.
TEST_F(LogCSVTest, ARunHoldsItsFileUntilItEnds)
{
    const QString path = dir.filePath("log.csv");
    FileResult result;
    std::unique_ptr<LogFile> first = writer.startLog({ 433.92 }, path, result);
    ASSERT_TRUE(first && result.ok) << result.message.toStdString();
    const QByteArray header = contents(path);
    EXPECT_EQ(LogFile::heldByAnotherRun(path), LogFile::heldText());

    const std::unique_ptr<LogFile> second = writer.startLog({ 100.0, 200.0 }, path, result);
    EXPECT_FALSE(second);
    EXPECT_EQ(result.message, LogFile::heldText());
    EXPECT_EQ(contents(path), header);

    first.reset();
    EXPECT_EQ(LogFile::heldByAnotherRun(path), QString());
    const std::unique_ptr<LogFile> third = writer.startLog({ 100.0, 200.0 }, path, result);
    ASSERT_TRUE(third) << result.message.toStdString();
    EXPECT_EQ(contents(path), CSVReaderWriter::logHeader({ 100.0, 200.0 }));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "log.csv" });
}

// A run told not to replace a file leaves one that came to its path (after the run was allowed to
// start) as it was, and says why; told to replace it, it starts the file afresh.
TEST_F(LogCSVTest, AFileAtThePathIsReplacedOnlyWhenTheRunMay)
{
    const QString path = dir.filePath("log.csv");
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier\n");
    earlier.close();
    FileResult result;
    EXPECT_FALSE(writer.startLog({ 433.92 }, path, result, false));
    EXPECT_EQ(result.message, QString::fromLocal8Bit(std::strerror(EEXIST)));
    EXPECT_EQ(contents(path), "earlier\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "log.csv" });

    ASSERT_TRUE(writer.startLog({ 433.92 }, path, result, true)) << result.message.toStdString();
    EXPECT_EQ(contents(path), CSVReaderWriter::logHeader({ 433.92 }));
}

TEST_F(LogCSVTest, ARowThatCannotBeAppendedIsReportedAndNeverReplacesTheFile)
{
    // An existing path that cannot be opened for appending (a folder) stays exactly as it was.
    const QString folder = dir.filePath("log.csv");
    ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
    ::testing::internal::CaptureStdout();
    const FileResult result = writer.writeLogAmplitudesToCSV({ -85 }, folder, englishAt1405());
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo(folder + "/inside").isDir());
    EXPECT_EQ(console.rfind("Could not append a row to the log " + folder.toStdString() + ": ", 0), 0u)
        << console;

    // A write that fails after the open succeeded is an error as well.
    if (QFileInfo::exists("/dev/full")) {
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(writer.writeLogAmplitudesToCSV({ -85 }, "/dev/full", englishAt1405()).ok);
        EXPECT_NE(::testing::internal::GetCapturedStdout(), "");
    }
}

TEST_F(LogCSVTest, AFailedHeaderIsReportedAndLeavesTheEarlierFile)
{
    const QString notAFolder = dir.filePath("plain");
    QFile plain(notAFolder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("x");
    plain.close();
    ::testing::internal::CaptureStdout();
    const FileResult result = writer.writeLogFrequenciesToCSV({ 1.0 }, notAFolder + "/log.csv");
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(console.rfind("Could not write the log header to ", 0), 0u) << console;
    EXPECT_EQ(contents(notAFolder), "x");
}

TEST_F(LogCSVTest, AppendingCreatesAMissingFileAndOtherwiseOnlyAdds)
{
    const QString path = dir.filePath("append.txt");
    ASSERT_TRUE(FileAppender::appendToURL("abc", path).ok);
    EXPECT_EQ(contents(path), "abc");
    ASSERT_TRUE(FileAppender::appendLineToURL("dé", path).ok);
    EXPECT_EQ(contents(path), QString("abcdé\n").toUtf8());
    ASSERT_TRUE(FileAppender::appendToURL({}, path).ok);
    EXPECT_EQ(contents(path), QString("abcdé\n").toUtf8());

    const FileResult noFolder = FileAppender::appendToURL("abc", dir.filePath("missing/append.txt"));
    EXPECT_FALSE(noFolder.ok);
    EXPECT_FALSE(noFolder.message.isEmpty());
}

// Rotation by copy and truncate, `: > file`, another program's copy or append: the file keeps its
// name and inode but no longer holds what the run wrote. The run adds nothing to it.
TEST_F(LogCSVTest, AFileEmptiedOrOverwrittenInPlaceTakesNoFurtherRow)
{
    const QByteArray otherLog = QByteArray("\r\n\r\n\r\n  ,  , 1.00\n") + QByteArray("13 Dec 2026 14:05,  , -1\n").repeated(9);
    const struct {
        const char* name;
        QIODeviceBase::OpenMode mode;
        QByteArray bytes;
    } cases[] = {
        { "truncated", QIODevice::WriteOnly | QIODevice::Truncate, {} },
        { "overwritten by another log", QIODevice::WriteOnly | QIODevice::Truncate, otherLog },
        { "appended to", QIODevice::Append, "another program's line\n" },
    };
    const LogDateFormatter english(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const std::vector<LogRow> row { { { -85, -97 }, QDateTime(QDate(2026, 12, 13), QTime(14, 5)) } };
    const QString path = dir.filePath("log.csv");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileResult result;
        const std::unique_ptr<LogFile> file = writer.startLog({ 433.92, 434.0 }, path, result);
        ASSERT_TRUE(file) << result.message.toStdString();
        std::size_t written = 0;
        ASSERT_TRUE(writer.writeLogRowsToCSV(row, *file, english, written).ok);

        QFile other(path);
        ASSERT_TRUE(other.open(c.mode));
        other.write(c.bytes);
        other.close();
        const QByteArray changed = contents(path);

        const FileResult refused = writer.writeLogRowsToCSV(row, *file, english, written);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(written, 0u);
        EXPECT_EQ(refused.message, LogFile::changedText());
        EXPECT_EQ(refused.message, QStringLiteral("The file was changed by another program."));
        EXPECT_EQ(contents(path), changed);
        // Still where it was: no other name to give.
        EXPECT_EQ(file->currentName(), QFileInfo(path).absoluteFilePath());
    }
}

// A moved file is known by its new name; a removed one by none.
TEST_F(LogCSVTest, ARunKnowsTheNameItsFileHasNow)
{
    const QString path = dir.filePath("log.csv");
    FileResult result;
    const std::unique_ptr<LogFile> file = writer.startLog({ 433.92 }, path, result);
    ASSERT_TRUE(file) << result.message.toStdString();
    const QString moved = dir.filePath("log.csv.1");
    ASSERT_TRUE(QFile::rename(path, moved));
    EXPECT_EQ(file->currentName(), QFileInfo(moved).absoluteFilePath());
    ASSERT_TRUE(QFile::remove(moved));
    EXPECT_EQ(file->currentName(), QString());
}

// Which refusals of a lock mean that another run holds the file; the rest come from a file system
// that keeps no locks, where a log is written unlocked.
TEST(LogFileLock, OnlyALockHeldElsewhereCountsAsHeld)
{
    const struct {
        int error;
        bool held;
    } cases[] = {
        { EWOULDBLOCK, true },
        { ENOLCK, false }, // NFS without its lock service
        { EOPNOTSUPP, false },
        { EINVAL, false },
        { EBADF, false },
        { EIO, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileLock::isHeldError(c.error), c.held) << std::strerror(c.error);
}

// A run killed while it wrote its header leaves its hidden new file: the next start in the folder
// removes it. Only a name of exactly the program's own form, a regular file that the user running
// the program owns and no run holds, is removed; a user's own files keep their names.
TEST_F(LogCSVTest, AStartRemovesOnlyTheProgramsOwnNewFilesNoRunHolds)
{
    enum Kind { File, Held, Link, Folder, Others };
    const struct {
        const char* name;
        Kind kind;
        bool removed;
    } cases[] = {
        { ".tarnwell-log-0k3v9q2xa81zp", File, true },
        { ".tarnwell-log-3w5e11264sgsf", File, true }, // the largest 64-bit number
        { ".tarnwell-log-00000000000h5", Held, false },
        { ".tarnwell-log-1b2c3d4e5f6g7", Link, false },
        { ".tarnwell-log-000000000fold", Folder, false },
        { ".tarnwell-log-0000000others", Others, false },
        { ".tarnwell-log-notes.txt", File, false },
        { ".tarnwell-log-2026-12-01.csv", File, false },
        { ".tarnwell-log-notes", File, false },
        { ".tarnwell-log-0K3V9Q2XA81ZP", File, false },
        { ".tarnwell-log-3w5e11264sgsg", File, false }, // past 64 bits
        { ".tarnwell-log-00k3v9q2xa81zp", File, false },
        { ".tarnwell-logbook", File, false },
    };
    const QByteArray bytes = "\r\n\r\n\r\n";
    const QString linked = dir.filePath("linked.csv");
    writeFile(linked, bytes);
    QStringList expected { "linked.csv", "log.csv" };
    int holder = -1;
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        if (c.kind == Others && ::geteuid() != 0)
            continue; // only the superuser gives files to other users
        if (c.kind == Link) {
            ASSERT_TRUE(QFile::link(linked, path));
        } else if (c.kind == Folder) {
            ASSERT_TRUE(QDir().mkdir(path));
        } else {
            writeFile(path, bytes);
        }
        if (c.kind == Others) {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4242, 4242), 0) << std::strerror(errno);
        }
        if (c.kind == Held) {
            holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(holder, 0);
            ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        }
        if (!c.removed)
            expected << c.name;
    }

    FileResult result;
    const std::unique_ptr<LogFile> file = writer.startLog({ 433.92 }, dir.filePath("log.csv"), result);
    ::close(holder);
    ASSERT_TRUE(file) << result.message.toStdString();
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(contents(linked), bytes);
}

// A file system with neither a rename that never replaces nor hard links (exFAT through FUSE):
// the new log still starts, and still never replaces a file that came to its path meanwhile.
class NoReplaceLessFileSystem : public LogCSVTest {
protected:
    // Another run takes the name just before the link is tried.
    static int linkRefusedAfterAnotherRun(const char*, const char* to)
    {
        QFile meanwhile(QFile::decodeName(to));
        if (meanwhile.open(QIODevice::WriteOnly))
            meanwhile.write("meanwhile\n");
        errno = EPERM;
        return -1;
    }
    void TearDown() override { LogFile::setNoReplaceCalls({}); }
};

TEST_F(NoReplaceLessFileSystem, ANewLogStartsAndNeverReplacesAFileThatCameMeanwhile)
{
    const QString path = dir.filePath("log.csv");
    LogFile::setNoReplaceCalls({ renameRefused, linkRefused });
    FileResult result;
    std::unique_ptr<LogFile> first = writer.startLog({ 433.92 }, path, result, false);
    ASSERT_TRUE(first && result.ok) << result.message.toStdString();
    EXPECT_EQ(contents(path), CSVReaderWriter::logHeader({ 433.92 }));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "log.csv" });
    EXPECT_EQ(LogFile::heldByAnotherRun(path), LogFile::heldText());
    first.reset();
    ASSERT_TRUE(QFile::remove(path));

    LogFile::setNoReplaceCalls({ renameRefused, linkRefusedAfterAnotherRun });
    EXPECT_FALSE(writer.startLog({ 433.92 }, path, result, false));
    EXPECT_EQ(result.message, QString::fromLocal8Bit(std::strerror(EEXIST)));
    EXPECT_EQ(contents(path), "meanwhile\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "log.csv" });
}

} // namespace
