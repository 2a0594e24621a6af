/*
 * Tests the shared error log, whose file is ErrorLog.txt in a folder named after the application
 * under the generic data location. Resetting creates that folder and leaves an empty file, and
 * each write adds a line. A reset or write that fails prints a fixed line to stdout and leaves the
 * path as it was. Each test starts and ends with nothing at the folder's path.
 */
#include "TestPaths.h"
#include "settings/ErrorLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + '/'
        + QCoreApplication::applicationName();
}

class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder is removed with its contents, and a plain file at that path (left by the
        // blocker test) needs QFile::remove.
        QDir(folder()).removeRecursively();
        QFile::remove(folder());
    }
    void TearDown() override { SetUp(); }

    // Every test gets the same instance, so only the file system carries state between tests.
    ErrorLog& log = ErrorLog::sharedInstance();
};

TEST_F(ErrorLogTest, ResetCreatesTheFolderAndAnEmptyFile)
{
    EXPECT_EQ(log.logFilePath(), folder() + "/ErrorLog.txt");
    ASSERT_TRUE(log.resetLogFile());
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_EQ(contents(log.logFilePath()), "");

    ASSERT_TRUE(log.writeToLogFile("x"));
    ASSERT_TRUE(log.writeToLogFile("x"));
    // Each write adds its text and a newline, so two writes of "x" give "x\nx\n".
    EXPECT_EQ(contents(log.logFilePath()), "x\nx\n");

    ASSERT_TRUE(log.resetLogFile());
    EXPECT_EQ(contents(log.logFilePath()), "");
}

TEST_F(ErrorLogTest, ResetPrintsWhenTheFolderIsAFile)
{
    QFile blocker(folder());
    // Creates the blocker's parent so that a plain file can occupy the folder's path.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder()).absolutePath()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();

    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(log.resetLogFile());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Could not reset log file\n");
    EXPECT_EQ(contents(folder()), "not a folder");
}

TEST_F(ErrorLogTest, WriteWithoutTheFolderPrintsAndCreatesNothing)
{
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(log.writeToLogFile("x"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Could not write error to log file\n");
    // A failed write does not create the folder either.
    EXPECT_FALSE(QFileInfo::exists(folder()));
}

} // namespace
