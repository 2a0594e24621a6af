#include "TestPaths.h"
#include "settings/CSVReaderWriter.h"
#include "settings/UserDefaultsManager.h"
#include "settings/WholeFileWriter.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A small whole-file write whose bytes do not all reach the disk must fail and keep the old file.
// (QSaveFile buffers small writes; the failure shows only when the buffer is flushed.)
TEST(FullDisk, WholeFileWritesFailAndKeepTheEarlierFile)
{
    QTemporaryDir dir;
    const QByteArray earlier = "433.92,-85\n434,-90\n";
    const struct {
        const char* name;
        std::function<FileResult(const QString&)> write;
    } writers[] = {
        { "trace export",
            [](const QString& path) {
                return CSVReaderWriter::sharedInstance().saveTraceToCSV(
                    { -100, -60 }, { 100.0, 868.125 }, path, ExportTraceFormat::IAS);
            } },
        { "log header",
            [](const QString& path) {
                return CSVReaderWriter::sharedInstance().writeLogFrequenciesToCSV({ 433.92, 434.0 }, path);
            } },
        { "profile save",
            [](const QString& path) {
                return UserDefaultsManager::sharedInstance().saveProfileToPlist(path);
            } },
    };
    qsizetype files = 0;
    for (const auto& writer : writers) {
        ++files;
        SCOPED_TRACE(writer.name);
        const QString path = dir.filePath(writer.name);
        writeFile(path, earlier);
        FileResult result;
        ::testing::internal::CaptureStdout();
        {
            FileSizeLimit limit(8);
            result = writer.write(path);
        }
        const std::string console = ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.message.isEmpty());
        EXPECT_EQ(console.find("Trace exported to"), std::string::npos) << console;
        EXPECT_EQ(contents(path), earlier);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), files)
            << "a temporary file was left behind";
    }
}

// A write far past what fits: the system takes the part that fits and reports no error, and no
// buffer is left for a flush to fail on; only the count of bytes written tells.
TEST(FullDisk, AWholeFileWriteCutShortFailsAndKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.plist");
    const QByteArray earlier = "earlier contents\n";
    writeFile(path, earlier);
    FileResult result;
    {
        FileSizeLimit limit(50 * 1024);
        result = WholeFileWriter::write(path, QByteArray(200 * 1024, 'x'));
    }
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Only 51200 of 204800 bytes could be written; the disk may be full.");
    EXPECT_EQ(contents(path), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "settings.plist" });
}

// A row is appended whole or not at all, and the one lost is reported on the console.
TEST(FullDisk, ALogRowThatDoesNotFitIsTakenBackWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.csv");
    CSVReaderWriter& writer = CSVReaderWriter::sharedInstance();
    const LogDateFormatter formatter(QLocale(QLocale::English, QLocale::UnitedKingdom),
        [] { return QDateTime(QDate(2026, 12, 13), QTime(14, 5)); });
    // A long header, so that the limit leaves room for the captured console line.
    ASSERT_TRUE(writer.writeLogFrequenciesToCSV(std::vector<double>(60, 433.92), path).ok);
    const QByteArray header = contents(path);
    ASSERT_GT(header.size(), 300);

    FileResult lost;
    ::testing::internal::CaptureStdout();
    {
        FileSizeLimit limit(header.size() + 10);
        lost = writer.writeLogAmplitudesToCSV({ -85, -97 }, path, formatter);
    }
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(lost.ok);
    EXPECT_EQ(console.rfind("Could not append a row to the log " + path.toStdString() + ": ", 0), 0u)
        << console;
    EXPECT_EQ(contents(path), header);

    ASSERT_TRUE(writer.writeLogAmplitudesToCSV({ -80, -90 }, path, formatter).ok);
    const QByteArray row = "13 Dec 2026 14:05,  , -80, -90\n";
    EXPECT_EQ(contents(path), header + row);

    // Rows written together into a run's file: those that fit stay whole and are counted, nothing
    // of the first that does not.
    FileResult started;
    const std::unique_ptr<LogFile> file = writer.startLog(std::vector<double>(60, 433.92), path, started);
    ASSERT_TRUE(file);
    const QDateTime moment(QDate(2026, 12, 13), QTime(14, 5));
    const std::vector<LogRow> rows { { { -80, -90 }, moment }, { { -81, -91 }, moment }, { { -82, -92 }, moment } };
    std::size_t written = 0;
    {
        FileSizeLimit limit(header.size() + 2 * row.size() + 10);
        lost = writer.writeLogRowsToCSV(rows, *file, formatter, written);
    }
    EXPECT_FALSE(lost.ok);
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(contents(path), header + row + "13 Dec 2026 14:05,  , -81, -91\n");
    EXPECT_EQ(file->size(), contents(path).size());
}

} // namespace
