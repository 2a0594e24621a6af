#include "NoReplaceLessCalls.h"
#include "TestPaths.h"
#include "settings/CSVReaderWriter.h"
#include "settings/FileLock.h"
#include "settings/LogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

// A start whose lock call is the test's, for a file system or another run.
class LogFileStart : public ::testing::Test {
protected:
    void TearDown() override
    {
        FileLock::setLockCall(nullptr);
        LogFile::setNoReplaceCalls({});
        if (otherRun >= 0)
            ::close(otherRun);
        otherRun = -1;
    }

    std::unique_ptr<LogFile> start(const QString& path, bool replace)
    {
        return CSVReaderWriter::sharedInstance().startLog({ 433.92 }, path, result, replace);
    }

    // A file open and locked as a run holds its log.
    static int holdLocked(const QString& path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    static int noLockService(int, int)
    {
        errno = ENOLCK;
        return -1;
    }

    // Another run started together puts its log at the name while this one asks for the lock of
    // the file it found there, then holds it.
    static int anotherRunTakesTheName(int fd, int operation)
    {
        if (!racedPath.isEmpty()) {
            const QString path = std::exchange(racedPath, QString());
            const QString made = path + QStringLiteral(".other");
            QFile other(made);
            if (other.open(QIODevice::WriteOnly)) {
                other.write("other run\n");
                other.close();
            }
            otherRun = holdLocked(made);
            ::rename(QFile::encodeName(made).constData(), QFile::encodeName(path).constData());
        }
        return ::flock(fd, operation);
    }

    static inline QString racedPath;
    static inline int otherRun = -1;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    FileResult result;
};

// NFS without its lock service refuses every lock with ENOLCK: that says nothing of other runs,
// and the log is written unlocked.
TEST_F(LogFileStart, AFileSystemThatKeepsNoLocksIsLoggedToUnlocked)
{
    FileLock::setLockCall(noLockService);
    for (const bool earlier : { false, true }) {
        SCOPED_TRACE(earlier ? "replacing a file" : "a new file");
        if (earlier) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("earlier\n");
        }
        const std::unique_ptr<LogFile> log = start(path, true);
        ASSERT_TRUE(log && result.ok) << result.message.toStdString();
        EXPECT_EQ(contents(path), CSVReaderWriter::logHeader({ 433.92 }));
        EXPECT_EQ(LogFile::heldByAnotherRun(path), QString());
        const int fd = holdLocked(path);
        EXPECT_GE(fd, 0) << "the log is unlocked";
        ::close(fd);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "log.csv" });
    }
}

// Four runs started on one file at one moment: one whose lock came after another run had already
// replaced the file it found loses to that run, and leaves its log alone.
TEST_F(LogFileStart, ARunThatFindsTheNameTakenWhileItLocksLosesToTheRunThatTookIt)
{
    for (const bool replace : { true, false }) {
        SCOPED_TRACE(replace ? "--replace" : "no --replace");
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier\n");
        earlier.close();
        racedPath = path;
        FileLock::setLockCall(anotherRunTakesTheName);
        EXPECT_FALSE(start(path, replace));
        EXPECT_EQ(result.message, LogFile::heldText());
        EXPECT_EQ(contents(path), "other run\n");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "log.csv" });
        ::close(std::exchange(otherRun, -1));
        ASSERT_TRUE(QFile::remove(path));
    }
    // The look before a start that may not replace a file sees the same.
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier\n");
    earlier.close();
    racedPath = path;
    EXPECT_EQ(LogFile::occupant(path), LogFile::Occupant::Held);
    EXPECT_EQ(contents(path), "other run\n");
}

// Where names are claimed by an empty file (no rename that never replaces, no hard links), a run
// killed between its claim and its log's rename leaves an empty file no run holds: a start takes
// it over, with or without --replace. Anything else at the name, and an empty file where no names
// are claimed, stays as it was.
TEST_F(LogFileStart, AnEmptyClaimNoRunHoldsIsTakenOverAndNothingElse)
{
    const QString refused = QString::fromLocal8Bit(std::strerror(EEXIST));
    const struct {
        const char* what;
        QByteArray there;
        bool claimsNames;
        bool held;
        QString said; // empty: started
    } cases[] = {
        { "a claim left over", "", true, false, {} },
        { "a claim a run holds", "", true, true, LogFile::heldText() },
        { "a file with bytes", "notes\n", true, false, refused },
        { "an empty file where no names are claimed", "", false, false, refused },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogFile::setNoReplaceCalls(c.claimsNames ? LogFile::NoReplaceCalls { renameRefused, linkRefused }
                                                 : LogFile::NoReplaceCalls {});
        QFile there(path);
        ASSERT_TRUE(there.open(QIODevice::WriteOnly));
        there.write(c.there);
        there.close();
        const int holder = c.held ? holdLocked(path) : -1;
        EXPECT_EQ(LogFile::occupant(path),
            c.said.isEmpty() ? LogFile::Occupant::LeftOver
                             : (c.held ? LogFile::Occupant::Held : LogFile::Occupant::File));
        const std::unique_ptr<LogFile> log = start(path, false);
        if (holder >= 0)
            ::close(holder);
        EXPECT_EQ(bool(log), c.said.isEmpty());
        EXPECT_EQ(result.message, c.said);
        EXPECT_EQ(contents(path), c.said.isEmpty() ? CSVReaderWriter::logHeader({ 433.92 }) : c.there);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "log.csv" });
        ASSERT_TRUE(QFile::remove(path));
    }
}

// The name a run's file has now, as the stop names it: only a name that leads to the file, never
// the kernel's words for a removed one.
TEST_F(LogFileStart, ARunNamesOnlyANameThatLeadsToItsFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
    const QString kept = dir.filePath(QStringLiteral("log.csv.1"));
    const QString away = dir.filePath(QStringLiteral("elsewhere/log.csv"));
    const struct {
        const char* what;
        QString linked; // made before the path is removed
        bool newFile; // a new file is made at the path
        QString named;
    } cases[] = {
        { "ln F F.1; rm F", kept, false, kept },
        { "ln F F.1; rm F; : > F", kept, true, kept },
        { "linked into another folder, then removed", away, false, {} },
        { "removed", {}, false, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<LogFile> log = start(path, true);
        ASSERT_TRUE(log) << result.message.toStdString();
        EXPECT_TRUE(log->isAtPath());
        EXPECT_EQ(log->currentName(), QFileInfo(path).absoluteFilePath());
        if (!c.linked.isEmpty()) {
            ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(c.linked).constData()), 0);
        }
        ASSERT_TRUE(QFile::remove(path));
        if (c.newFile) {
            QFile fresh(path);
            ASSERT_TRUE(fresh.open(QIODevice::WriteOnly));
        }
        EXPECT_FALSE(log->isAtPath());
        EXPECT_EQ(log->currentName(), c.named.isEmpty() ? QString() : QFileInfo(c.named).absoluteFilePath());
        for (const QString& name : { path, c.linked }) {
            if (!name.isEmpty())
                QFile::remove(name);
        }
    }
}

} // namespace
