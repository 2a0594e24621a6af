#include "TestPaths.h"
#include "settings/CSVReaderWriter.h"
#include "settings/UserDefaultsManager.h"
#include "settings/WholeFileWriter.h"
#include "support/SharedFolderLinks.h"
#include "support/UnprivilegedUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The writers whose files are written whole.
struct WholeWriter {
    const char* name;
    std::function<FileResult(const QString&)> write;
};

const std::vector<WholeWriter>& wholeFileWriters()
{
    static const std::vector<WholeWriter> all {
        { "trace export",
            [](const QString& path) {
                ::testing::internal::CaptureStdout();
                FileResult result = CSVReaderWriter::sharedInstance().saveTraceToCSV(
                    { -100, -60 }, { 100.0, 868.125 }, path, ExportTraceFormat::IAS);
                ::testing::internal::GetCapturedStdout();
                return result;
            } },
        { "profile", [](const QString& path) { return UserDefaultsManager::sharedInstance().saveProfileToPlist(path); } },
        { "report or settings", [](const QString& path) { return WholeFileWriter::write(path, "%PDF-1.4\n"); } },
    };
    return all;
}

mode_t modeOf(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

// What another user does in a shared folder between the writer's check and its write.
class WholeFileWriterTest : public ::testing::Test {
protected:
    void TearDown() override { WholeFileWriter::setAfterCheck(nullptr); }

    static inline QString linkedTo;
    // A link to `linkedTo` takes the name's place.
    static void plantLink(const QString& target)
    {
        QFile::remove(target);
        ASSERT_TRUE(QFile::link(linkedTo, target));
    }
    // A folder that is not empty takes the name's place.
    static void plantFolder(const QString& target)
    {
        QFile::remove(target);
        ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inside")));
    }

    QTemporaryDir dir;
};

// The link is replaced by the written file: the file it leads to is never written.
TEST_F(WholeFileWriterTest, ALinkPlantedAfterTheCheckIsReplacedNotFollowed)
{
    const QByteArray victimBytes = "the victim's own data\n";
    linkedTo = dir.filePath(QStringLiteral("victim.csv"));
    WholeFileWriter::setAfterCheck(plantLink);
    for (const bool earlier : { false, true }) {
        for (const WholeWriter& writer : wholeFileWriters()) {
            SCOPED_TRACE(std::string(writer.name) + (earlier ? ", over an earlier file" : ", a new file"));
            writeFile(linkedTo, victimBytes);
            const QString path = dir.filePath(QStringLiteral("export.csv"));
            if (earlier)
                writeFile(path, "earlier\n");
            const FileResult result = writer.write(path);
            EXPECT_TRUE(result.ok) << result.message.toStdString();
            EXPECT_EQ(contents(linkedTo), victimBytes);
            EXPECT_FALSE(QFileInfo(path).isSymLink());
            EXPECT_NE(contents(path), "earlier\n");
            EXPECT_NE(contents(path), victimBytes);
            EXPECT_EQ(SharedFolderLinks::entries(dir.path()), (QStringList { "export.csv", "victim.csv" }));
            QFile::remove(path);
        }
    }
}

// A write that fails after the new file was made leaves nothing of it, and the earlier file as it was.
TEST_F(WholeFileWriterTest, AFailedWriteLeavesNoNewFileBehind)
{
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    WholeFileWriter::setAfterCheck(plantFolder);
    const FileResult result = WholeFileWriter::write(path, "%PDF-1.4\n");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(SharedFolderLinks::entries(dir.path()), QStringList { "report.pdf" });
}

// A rename needs no right to write the file it replaces: a file the user may not write, and a folder, are
// refused in the words they always were, and stay as they were.
TEST_F(WholeFileWriterTest, WhatTheUserMayNotWriteIsRefusedAndLeftAlone)
{
    if (UnprivilegedUser::ranThisTest())
        return;
    const QString folder = dir.filePath(QStringLiteral("folder.pdf"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString readOnly = dir.filePath(QStringLiteral("read-only.pdf"));
    writeFile(readOnly, "kept\n");
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        { folder, QStringLiteral("Filename refers to a directory") },
        { readOnly, QStringLiteral("Existing file %1 is not writable").arg(readOnly) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const FileResult result = WholeFileWriter::write(c.path, "%PDF-1.4\n");
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.reason);
        EXPECT_EQ(SharedFolderLinks::entries(dir.path()), (QStringList { "folder.pdf", "read-only.pdf" }));
    }
    EXPECT_EQ(contents(readOnly), "kept\n");
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// A replaced file keeps its permissions; a new file has those the umask leaves of 0666.
TEST_F(WholeFileWriterTest, TheNewFileHasTheEarlierFilesModeOrTheUmasks)
{
    const std::function<FileResult(const QString&)> starts[] = {
        [](const QString& path) { return WholeFileWriter::write(path, "%PDF-1.4\n"); },
        [](const QString& path) {
            FileResult result;
            const auto log = CSVReaderWriter::sharedInstance().startLog({ 433.92 }, path, result);
            return result;
        },
    };
    const mode_t umask = ::umask(027);
    for (const auto& start : starts) {
        const QString path = dir.filePath(QStringLiteral("file"));
        ASSERT_TRUE(start(path).ok);
        EXPECT_EQ(modeOf(path), S_IFREG | 0640);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);
        ASSERT_TRUE(start(path).ok);
        EXPECT_EQ(modeOf(path), S_IFREG | 0604);
        QFile::remove(path);
    }
    ::umask(umask);
}

} // namespace
