#include "TestPaths.h"
#include "settings/DamagedSettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QByteArray sound = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                         "<key>monitoredFrequency0</key><dict><key>id</key><string>1</string></dict>"
                         "</dict></plist>\n";

// A settings file that cannot be read was replaced by defaults at the next change of any setting,
// taking the user's monitored items with it; it is kept aside now, and a FIFO no longer blocks.
TEST(DamagedSettingsFile, IsMovedAsideWithADiagnosticNamingBothPaths)
{
    const QDateTime now(QDate(2026, 12, 14), QTime(9, 5, 7));
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
    } damaged[] = {
        { "truncated",
            [](const QString& path) {
                QFile file(path);
                file.open(QIODevice::WriteOnly);
                file.write(sound.left(sound.size() / 2));
            } },
        { "over the size cap",
            [](const QString& path) {
                QFile file(path);
                file.open(QIODevice::WriteOnly);
                file.write(sound);
                file.resize(DamagedSettingsFile::maximumSize + 1);
            } },
        { "not a dictionary",
            [](const QString& path) {
                QFile file(path);
                file.open(QIODevice::WriteOnly);
                file.write("<plist version=\"1.0\"><array/></plist>");
            } },
        { "a FIFO", [](const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0600); } },
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("Tarnwell.plist");
        c.make(path);
        QFile(path + ".damaged-20261214-090507").open(QIODevice::WriteOnly); // an earlier one stays too
        const QByteArray before = QFileInfo(path).isFile() ? contents(path) : QByteArray();

        ::testing::internal::CaptureStdout();
        const QString aside = DamagedSettingsFile::keepAside(path, now);
        const std::string console = ::testing::internal::GetCapturedStdout();

        EXPECT_EQ(aside, path + ".damaged-20261214-090507-2");
        EXPECT_FALSE(QFileInfo::exists(path));
        if (!before.isEmpty()) {
            EXPECT_EQ(contents(aside), before);
        }
        EXPECT_EQ(console.rfind("The settings file " + path.toStdString() + " is damaged (", 0), 0u)
            << console;
        EXPECT_NE(console.find("; it was kept as " + aside.toStdString()
                      + " and the settings start from their defaults.\n"),
            std::string::npos)
            << console;
    }
}

TEST(DamagedSettingsFile, LeavesSoundEmptyAndMissingFilesAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Tarnwell.plist");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(DamagedSettingsFile::keepAside(path), QString());
    for (const QByteArray& bytes : { sound, QByteArray() }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EXPECT_EQ(DamagedSettingsFile::keepAside(path), QString());
        EXPECT_EQ(contents(path), bytes);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "Tarnwell.plist" });
}

} // namespace
