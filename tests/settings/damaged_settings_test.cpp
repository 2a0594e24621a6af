/*
 * Tests of how an unreadable settings file is set aside and what survives it. keepAside moves such
 * a file to a name built from the given time, adding a numeric suffix when that name is taken. It
 * prints one console line naming both paths, and writes back the settings that could still be
 * read. A readable, empty or missing file is left alone and nothing is printed. A shared set of
 * inputs, each past one reader bound (nesting depth, value count or expanded size), is checked
 * twice: as a settings file, whose entries before the bound survive, and as a profile, which is
 * refused whole.
 */
#include "TestPaths.h"
#include "settings/DamagedSettingsFile.h"
#include "settings/PropertyList.h"
#include "settings/UserDefaultsManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A minimal readable settings file with one monitored item; the damaged cases cut it, pad it or
// replace it.
const QByteArray sound = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                         "<key>monitoredFrequency0</key><dict><key>id</key><string>1</string></dict>"
                         "</dict></plist>\n";

// A settings file that cannot be read was replaced by defaults at the next change of any setting,
// taking the user's monitored items with it; it is kept aside now, and a FIFO no longer blocks.
TEST(DamagedSettingsFile, IsMovedAsideWithADiagnosticNamingBothPaths)
{
    // A fixed time makes the aside file's name predictable.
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
        // An aside file already holding the timestamped name forces keepAside to add the "-2"
        // suffix.
        QFile(path + ".damaged-20261214-090507").open(QIODevice::WriteOnly); // an earlier one stays too
        // A FIFO is not a regular file and reading it would block, so its contents are not read
        // and the content check below is skipped.
        const QByteArray before = QFileInfo(path).isFile() ? contents(path) : QByteArray();

        ::testing::internal::CaptureStdout();
        const QString aside = DamagedSettingsFile::keepAside(path, now);
        const std::string console = ::testing::internal::GetCapturedStdout();

        EXPECT_EQ(aside, path + ".damaged-20261214-090507-2");
        EXPECT_FALSE(QFileInfo::exists(path));
        if (!before.isEmpty()) {
            EXPECT_EQ(contents(aside), before);
        }
        // An rfind from position 0 returning 0 checks that the console line starts with this text.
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
    // A missing file gives an empty result; this call passes no time.
    EXPECT_EQ(DamagedSettingsFile::keepAside(path), QString());
    // Both a readable file and an empty one must stay in place, byte for byte.
    for (const QByteArray& bytes : { sound, QByteArray() }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EXPECT_EQ(DamagedSettingsFile::keepAside(path), QString());
        EXPECT_EQ(contents(path), bytes);
    }
    // A file that is left alone prints nothing.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // No aside copy may appear beside the settings file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "Tarnwell.plist" });
}

// A description pasted from a terminal (an escape byte) and an infinite real were written raw by
// the former writer; the next start then set the whole file aside and every setting was gone.
// The file is still kept aside, and every setting that reads is kept as well.
TEST(DamagedSettingsFile, KeepsTheSettingsThatStillRead)
{
    // A file holding an escape byte in a description and an infinite real among otherwise readable
    // entries.
    const QByteArray formerWriter
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
          "\t<key>monitoredFrequency0</key>\n\t<dict>\n"
          "\t\t<key>description</key>\n\t\t<string>Gate \x1b[1mremote\x1b[0m</string>\n"
          "\t\t<key>enabled</key>\n\t\t<true/>\n"
          "\t\t<key>frequency</key>\n\t\t<string>433.92</string>\n"
          "\t\t<key>id</key>\n\t\t<string>1</string>\n\t</dict>\n"
          "\t<key>monitoredFrequencyThreshold</key>\n\t<integer>-81</integer>\n"
          "\t<key>scale</key>\n\t<real>-infinity</real>\n"
          "\t<key>saRbwHz</key>\n\t<integer>25000</integer>\n"
          "</dict>\n</plist>\n";
    // What survives: the description without its escape bytes, and every entry except the infinite
    // scale.
    const QVariantMap kept { { "monitoredFrequency0",
                                 QVariantMap { { "description", QString("Gate [1mremote[0m") },
                                     { "enabled", true }, { "frequency", QString("433.92") },
                                     { "id", QString("1") } } },
        { "monitoredFrequencyThreshold", qint64(-81) }, { "saRbwHz", qint64(25000) } };
    const struct {
        const char* what;
        QByteArray bytes;
        QVariantMap kept;
    } cases[] = {
        { "escape bytes and an infinite real", formerWriter, kept },
        // Entries read before the break stay; the one it cut off is gone.
        { "cut short", formerWriter.left(formerWriter.indexOf("<key>scale</key>") + 12),
            QVariantMap { { "monitoredFrequency0", kept["monitoredFrequency0"] },
                { "monitoredFrequencyThreshold", qint64(-81) } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("Tarnwell.plist");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();

        ::testing::internal::CaptureStdout();
        const QString aside
            = DamagedSettingsFile::keepAside(path, QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
        const std::string console = ::testing::internal::GetCapturedStdout();

        // The aside file keeps the original bytes unchanged.
        EXPECT_EQ(contents(aside), c.bytes);
        // The settings path now holds a freshly written file that parses to the settings that were
        // kept.
        const std::optional<QVariant> now = PropertyList::parse(contents(path));
        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(now->toMap(), c.kept);
        // The written-back file reads with no problem.
        EXPECT_EQ(DamagedSettingsFile::problem(path), QString());
        EXPECT_EQ(console,
            "The settings file " + path.toStdString()
                + " is damaged (it is not a property list of settings); it "
                  "was kept as "
                + aside.toStdString() + " and the settings that could be read were kept.\n");
    }
}

} // namespace

namespace {

// A compact XML list whose written form passes the size bound: 15,000 values 300 levels deep,
// each written on a line of its own indented by its depth.
QByteArray expandingPastTheSizeBound(const QByteArray& goodEntries)
{
    // The good entries come before the oversized list and the rate entry after it, so only the
    // good entries survive. Staying at 300 levels and 15,000 values keeps this input under the
    // depth and value bounds, so only the size bound is met.
    return "<plist version=\"1.0\"><dict>" + goodEntries + "<key>layout</key>"
        + QByteArray("<array>").repeated(300) + QByteArray("<true/>").repeated(15000)
        + QByteArray("</array>").repeated(300) + "<key>saRbwHz</key><integer>25000</integer></dict></plist>";
}

// Every input in pastABound must yield exactly these settings before its bound is met.
const QByteArray goodEntries
    = "<key>monitoredFrequency0</key><dict><key>enabled</key><true/><key>id</key><string>1</string>"
      "<key>frequency</key><string>115</string><key>description</key><string>carrier</string></dict>"
      "<key>monitoredFrequency1</key><dict><key>enabled</key><true/><key>id</key><string>2</string>"
      "<key>frequency</key><string>125</string><key>description</key><string>weaker carrier</string></dict>"
      "<key>monitoredFrequencyThreshold</key><integer>-81</integer>";

// One input past a reader bound, and the phrase that the console line and the profile message use
// to name that bound.
struct PastABound {
    const char* what;
    QByteArray bytes;
    const char* bound;
};

// Four inputs are data files under the source root; a file that cannot be read gives the short
// "<missing>", which the size check in each test rejects.
std::vector<PastABound> pastABound()
{
    return {
        { "XML nested past the bound",
            contents(sourceFile("tests/settings/data/settings_nested_past_limit.plist")),
            "is nested deeper than 512 levels" },
        { "binary nested past the bound",
            contents(sourceFile("tests/settings/data/settings_nested_past_limit.bplist")),
            "is nested deeper than 512 levels" },
        { "XML past the value bound",
            contents(sourceFile("tests/settings/data/settings_past_value_limit.plist")),
            "has more than 20,000 values" },
        { "binary past the value bound",
            contents(sourceFile("tests/settings/data/settings_past_value_limit.bplist")),
            "has more than 20,000 values" },
        { "XML expanding past the size bound", expandingPastTheSizeBound(goodEntries),
            "expands beyond 4 MiB" },
    };
}

// One value past a reader's bound after every good key set the whole file aside and the program
// started from defaults. The bound now ends the file there, like a cut: what was read before it is
// kept and written back, the file is kept aside, and the console says which bound was met.
TEST(DamagedSettingsFile, AValuePastABoundKeepsTheSettingsReadBeforeIt)
{
    // A monitored item as the reader returns it: every field a string except the enabled flag.
    auto item = [](const char* id, const char* frequency, const char* description) {
        return QVariantMap { { "description", QString(description) }, { "enabled", true },
            { "frequency", QString(frequency) }, { "id", QString(id) } };
    };
    const QVariantMap kept { { "monitoredFrequency0", item("1", "115", "carrier") },
        { "monitoredFrequency1", item("2", "125", "weaker carrier") },
        { "monitoredFrequencyThreshold", qint64(-81) } };
    for (const PastABound& c : pastABound()) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.bytes.size(), 1000);
        QTemporaryDir dir;
        const QString path = dir.filePath("Tarnwell.plist");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        // problem names the bound as a clause that starts with "it ".
        EXPECT_EQ(DamagedSettingsFile::problem(path), QStringLiteral("it ") + c.bound);

        ::testing::internal::CaptureStdout();
        const QString aside
            = DamagedSettingsFile::keepAside(path, QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
        const std::string console = ::testing::internal::GetCapturedStdout();

        // No earlier aside file exists, so the name takes no numeric suffix.
        EXPECT_EQ(aside, path + ".damaged-20261214-090507");
        EXPECT_EQ(contents(aside), c.bytes);
        const std::optional<QVariant> now = PropertyList::parse(contents(path));
        ASSERT_TRUE(now.has_value());
        // Exactly the good entries are kept, whatever came after the bound.
        EXPECT_EQ(now->toMap(), kept);
        EXPECT_EQ(console,
            "The settings file " + path.toStdString() + " is damaged (it " + c.bound + "); it was kept as "
                + aside.toStdString() + " and the settings that could be read were kept.\n");
    }
}

// A profile stays all or nothing: past a bound it is refused whole, saying which bound.
TEST(DamagedSettingsFile, AProfilePastABoundIsRefusedSayingWhichBound)
{
    // The shared store is cleared and given a threshold of -99, so a partial load would show as a
    // changed value.
    UserDefaultsManager& store = UserDefaultsManager::sharedInstance();
    store.removePersistentDomain();
    store.setMonitoredFrequencyThreshold(-99);
    for (const PastABound& c : pastABound()) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        QFile file(dir.filePath("bounded.profile"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        QStringList changed;
        // The profile holds the good entries before its bound, yet none of them may be applied.
        const FileResult result = store.loadProfile(file.fileName(), &changed);
        EXPECT_FALSE(result.ok);
        // The message names the bound in the same words as the console line.
        EXPECT_EQ(result.message, QStringLiteral("The file %1.").arg(c.bound));
        EXPECT_EQ(store.monitoredFrequencyThreshold(), -99);
        // The first monitored item is still the one the store holds after being cleared, so the
        // profile's items were not applied.
        EXPECT_EQ(*store.getMonitoredFrequency(0), MonitoredFrequency(false, "1", "0", ""));
    }
}

} // namespace
