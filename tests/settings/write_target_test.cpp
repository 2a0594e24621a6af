#include "TestPaths.h"
#include "settings/CSVReaderWriter.h"
#include "settings/LogFile.h"
#include "settings/UserDefaultsManager.h"
#include "settings/WholeFileWriter.h"
#include "settings/WriteTarget.h"
#include "support/SharedFolderLinks.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Every writer that may replace or create a file at a path the user gave.
struct Writer {
    const char* name;
    bool replaces; // an existing file
    std::function<FileResult(const QString&)> write;
};

const std::vector<Writer>& writers()
{
    static const std::vector<Writer> all {
        { "log started afresh", true,
            [](const QString& path) {
                FileResult result;
                const auto log = CSVReaderWriter::sharedInstance().startLog({ 433.92, 434.0 }, path, result, true);
                return result;
            } },
        { "log without replacing", false,
            [](const QString& path) {
                FileResult result;
                const auto log = CSVReaderWriter::sharedInstance().startLog({ 433.92, 434.0 }, path, result, false);
                return result;
            } },
        { "trace export", true,
            [](const QString& path) {
                return CSVReaderWriter::sharedInstance().saveTraceToCSV(
                    { -100, -60 }, { 100.0, 868.125 }, path, ExportTraceFormat::IAS);
            } },
        { "profile", true,
            [](const QString& path) { return UserDefaultsManager::sharedInstance().saveProfileToPlist(path); } },
        { "report or settings", true,
            [](const QString& path) { return WholeFileWriter::write(path, "%PDF-1.4\n"); } },
    };
    return all;
}

struct stat statusOf(uid_t owner, mode_t mode)
{
    struct stat status {};
    status.st_uid = owner;
    status.st_mode = mode;
    return status;
}

// The kernel's rule, as fs.protected_symlinks applies it: in a sticky folder everyone may write
// in, a link is followed by its owner, or when the folder's owner owns it too.
TEST(WriteTarget, FollowsALinkAsTheKernelsRuleSays)
{
    constexpr uid_t runner = 1000;
    constexpr uid_t planter = 1001;
    constexpr uid_t root = 0;
    const struct {
        const char* name;
        bool protectedLinks;
        uid_t linkOwner;
        mode_t folderMode;
        uid_t folderOwner;
        bool followed;
    } cases[] = {
        { "another's link in /tmp", true, planter, S_IFDIR | 01777, root, false },
        { "another's link in /tmp, links unprotected", false, planter, S_IFDIR | 01777, root, true },
        { "the runner's own link in /tmp", true, runner, S_IFDIR | 01777, root, true },
        { "the folder owner's link", true, root, S_IFDIR | 01777, root, true },
        { "the folder owner's link, the owner a user", true, planter, S_IFDIR | 01777, planter, true },
        { "a folder not sticky", true, planter, S_IFDIR | 0777, root, true },
        { "a sticky folder only its group writes in", true, planter, S_IFDIR | 01775, root, true },
        { "a sticky folder only its owner writes in", true, planter, S_IFDIR | 01755, root, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WriteTarget::mayFollow(c.protectedLinks, runner, statusOf(c.linkOwner, S_IFLNK | 0777),
                      statusOf(c.folderOwner, c.folderMode)),
            c.followed);
    }
}

// A link another user planted in the shared folder, to a file of the user's or to where a file of
// the user's would be: every writer refuses it with the kernel's reason, and nothing is replaced
// or made, not even a file beside the target.
TEST_F(SharedFolderLinksTest, APlantedLinkIsRefusedAndNothingIsReplacedOrMade)
{
    const QByteArray kept = "the user's own data\r\n";
    const QString precious = folders.own(QStringLiteral("precious.csv"), kept);
    const QString toPrecious = folders.plant(QStringLiteral("log.csv"), precious);
    const QString toNothing = folders.plant(QStringLiteral("new.csv"), folders.home + QStringLiteral("/new.csv"));
    const QStringList sharedBefore = SharedFolderLinks::entries(folders.shared);
    for (const Writer& writer : writers()) {
        for (const QString& link : { toPrecious, toNothing }) {
            SCOPED_TRACE(std::string(writer.name) + " through " + link.toStdString());
            FileResult result;
            {
                ThreadAsUser asUser(SharedFolderLinks::user, SharedFolderLinks::user);
                ASSERT_TRUE(asUser.isActive());
                result = writer.write(link);
            }
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.message, systemText(EACCES));
            EXPECT_EQ(contents(precious), kept);
            EXPECT_EQ(SharedFolderLinks::entries(folders.home), QStringList { QStringLiteral("precious.csv") });
            EXPECT_EQ(SharedFolderLinks::entries(folders.shared), sharedBefore);
            EXPECT_TRUE(QFileInfo(link).isSymLink());
        }
    }
}

// A link the user may follow is written through and stays a link: the user's own link in the
// shared folder, one of the folder's owner, and the user's own link to a file not made yet.
TEST_F(SharedFolderLinksTest, ALinkTheUserMayFollowIsWrittenThroughAndStaysALink)
{
    const struct {
        const char* name;
        uid_t owner;
        bool existing;
    } cases[] = {
        { "the user's own link", SharedFolderLinks::user, true },
        { "a link of the folder's owner", 0, true },
        { "the user's own link to a new file", SharedFolderLinks::user, false },
    };
    for (const auto& c : cases) {
        for (const Writer& writer : writers()) {
            SCOPED_TRACE(std::string(c.name) + ", " + writer.name);
            const QByteArray earlier = "an earlier file\n";
            const QString target = folders.home + QStringLiteral("/target.csv");
            if (c.existing)
                folders.own(QStringLiteral("target.csv"), earlier);
            const QString link = folders.plant(QStringLiteral("link.csv"), target, c.owner);
            FileResult result;
            {
                ThreadAsUser asUser(SharedFolderLinks::user, SharedFolderLinks::user);
                ASSERT_TRUE(asUser.isActive());
                result = writer.write(link);
            }
            if (c.existing && !writer.replaces) {
                EXPECT_EQ(result.message, systemText(EEXIST));
                EXPECT_EQ(contents(target), earlier);
            } else {
                EXPECT_TRUE(result.ok) << result.message.toStdString();
                EXPECT_NE(contents(target), earlier);
                EXPECT_NE(contents(target), "<missing>");
                EXPECT_EQ(QFileInfo(target).ownerId(), SharedFolderLinks::user);
            }
            EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
            EXPECT_EQ(SharedFolderLinks::entries(folders.home), QStringList { QStringLiteral("target.csv") });
            EXPECT_EQ(SharedFolderLinks::entries(folders.shared), QStringList { QStringLiteral("link.csv") });
            QFile::remove(target);
            QFile::remove(link);
        }
    }
}

// A link to a link to nothing is refused with a reason of its own, naming where the chain ends;
// a loop with the system's. Nothing is made.
TEST(WriteTarget, ADanglingChainOrALoopIsRefusedWithItsOwnReason)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).canonicalPath();
    const QString end = folder + QStringLiteral("/end.csv");
    const QString first = folder + QStringLiteral("/first.csv");
    const QString loop = folder + QStringLiteral("/loop.csv");
    ASSERT_TRUE(QFile::link(QStringLiteral("second.csv"), first));
    ASSERT_TRUE(QFile::link(end, folder + QStringLiteral("/second.csv")));
    ASSERT_TRUE(QFile::link(QStringLiteral("loop.csv"), loop));
    const QStringList before = SharedFolderLinks::entries(folder);
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        { first, QStringLiteral("The chain of links ends at %1, where no file is.").arg(end) },
        { loop, systemText(ELOOP) },
    };
    for (const auto& c : cases) {
        for (const Writer& writer : writers()) {
            SCOPED_TRACE(c.path.toStdString() + ", " + writer.name);
            const FileResult result = writer.write(c.path);
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.message, c.reason);
            EXPECT_EQ(SharedFolderLinks::entries(folder), before);
        }
    }
}

} // namespace
