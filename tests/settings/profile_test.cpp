/*
 * Exercises saving and loading profiles, property-list files holding every setting, through the
 * shared UserDefaultsManager store. SetUp empties the store before each test, because the store is
 * one shared instance. snapshot captures every value as text, so one comparison covers all of
 * them. storeSomething sets values that differ from the fallbacks, including a log stop frequency
 * above the signed 64-bit range and a description with XML special characters. The tests cover the
 * exact XML written, round trips, partial and binary files, refusals that leave the store
 * untouched, clamped thresholds, values of the wrong kind, removed characters and alarms kept out
 * of profiles.
 */
#include "TestPaths.h"
#include "settings/PropertyList.h"
#include "settings/UserDefaultsManager.h"
#include "support/FileSizeLimit.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <plist/plist.h>
#include <sys/stat.h>

namespace {

// A file that cannot be opened reads as empty bytes, so a missing file and an empty one compare
// alike.
QByteArray contentsOrEmpty(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ProfileTest : public ::testing::Test {
protected:
    // The store is one instance shared by every test, so before each test its persistent values
    // are removed and its registered defaults are set to an empty map.
    void SetUp() override
    {
        store.removePersistentDomain();
        store.registerDefaults({});
    }

    // The QFile closes when the method returns, so the bytes are on disk before the returned path
    // is used. A failed open is recorded, but the path is still returned.
    QString write(const char* name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Every value the store offers, for before/after comparisons.
    QStringList snapshot()
    {
        // Numbers and flags become text, so one QStringList comparison covers every setting, slots
        // included.
        QStringList all { QString::number(store.saStartFrequencyHz()),
            QString::number(store.saStopFrequencyHz()), QString::number(store.saRbwHz()),
            QString::number(store.saThresholdValue()), QString::number(store.saShowThreshold()),
            QString::number(store.saShowMaxTrace()), QString::number(store.monitoredFrequencyThreshold()),
            QString::number(store.monitoredBandThreshold()), QString::number(store.logStartFrequencyHz()),
            QString::number(store.logStopFrequencyHz()), QString::number(store.logRbwHz()) };
        // Each of the monFreqBandCount slots adds the four fields of its frequency item and the
        // five of its band item.
        for (int i = 0; i < UserDefaultsManager::monFreqBandCount(); ++i) {
            const MonitoredFrequency f = *store.getMonitoredFrequency(i);
            const MonitoredBand b = *store.getMonitoredBand(i);
            all << QStringList { QString::number(f.enabled), f.ID, f.frequency, f.description };
            all << QStringList { QString::number(b.enabled), b.ID, b.startFrequency, b.stopFrequency,
                b.description };
        }
        return all;
    }

    void storeSomething()
    {
        store.setSaStartFrequencyHz(100'000'000);
        store.setSaStopFrequencyHz(200'000'000);
        store.setSaRbwHz(25'000);
        store.setSaThresholdValue(-95);
        store.setSaShowThreshold(false);
        store.setSaShowMaxTrace(false);
        store.setMonitoredFrequencyThreshold(-81);
        store.setMonitoredBandThreshold(-82);
        store.setLogStartFrequencyHz(300'000'000);
        // 9223372036854775809 is 2^63 + 1, above the signed 64-bit maximum, so this value checks
        // that unsigned integers survive saving and loading.
        store.setLogStopFrequencyHz(9223372036854775809ull);
        store.setLogRbwHz(1);
        // The description holds <, >, &, a quote and a non-ASCII letter. The save escapes the
        // first three but writes the quote and the letter as they are.
        store.saveMonitoredFrequency(MonitoredFrequency(true, "1", "433.92", "Gate <remote> & \"key\" é"), 0);
        // Slot 19 is the last slot. Its frequency "abc" is not a number, but it is kept as text.
        store.saveMonitoredFrequency(MonitoredFrequency(false, "20", "abc", ""), 19);
        store.saveMonitoredBand(MonitoredBand(true, "4", "470", "608", "TV"), 3);
    }

    // A named pipe that only the owner can read and write. Loading one has to fail rather than
    // wait for a writer.
    QString fifo(const char* name)
    {
        const QString path = dir.filePath(name);
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }

    UserDefaultsManager& store = UserDefaultsManager::sharedInstance();
    QTemporaryDir dir;
};

TEST_F(ProfileTest, SavingWithNothingStoredWritesEveryKeyInOrderWithFallbacks)
{
    const QString path = dir.filePath("fresh.profile");
    ASSERT_TRUE(store.saveProfileToPlist(path).ok);

    // The expected file is built by hand: the header, then every key in the store's fixed order
    // rather than sorted, with tabs for nesting.
    QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                          "<plist version=\"1.0\">\n<dict>\n";
    auto entry = [&](const char* key, const QByteArray& value) {
        expected += "\t<key>" + QByteArray(key) + "</key>\n\t" + value + "\n";
    };
    auto slot = [&](const QByteArray& key, const QList<QByteArray>& lines) {
        expected += "\t<key>" + key + "</key>\n\t<dict>\n";
        for (const QByteArray& line : lines)
            expected += "\t\t" + line + "\n";
        expected += "\t</dict>\n";
    };
    // With nothing stored, frequencies, bandwidths and the spectrum threshold fall back to 0, and
    // both show flags fall back to true.
    entry("saStartFrequencyHz", "<integer>0</integer>");
    entry("saStopFrequencyHz", "<integer>0</integer>");
    entry("saRbwHz", "<integer>0</integer>");
    entry("saThresholdValue", "<integer>0</integer>");
    entry("saShowThreshold", "<true/>");
    entry("saShowMaxTrace", "<true/>");
    // Each slot falls back to disabled, an ID equal to its slot number plus one, frequency "0" and
    // an empty description.
    for (int i = 0; i < 20; ++i) {
        const QByteArray id = QByteArray::number(i + 1);
        slot("monitoredFrequency" + QByteArray::number(i),
            { "<key>enabled</key>", "<false/>", "<key>id</key>", "<string>" + id + "</string>",
                "<key>frequency</key>", "<string>0</string>", "<key>description</key>",
                "<string></string>" });
    }
    // Both monitoring thresholds fall back to -70 rather than 0.
    entry("monitoredFrequencyThreshold", "<integer>-70</integer>");
    for (int i = 0; i < 20; ++i) {
        const QByteArray id = QByteArray::number(i + 1);
        slot("monitoredBand" + QByteArray::number(i),
            { "<key>enabled</key>", "<false/>", "<key>id</key>", "<string>" + id + "</string>",
                "<key>startFrequency</key>", "<string>0</string>", "<key>stopFrequency</key>",
                "<string>0</string>", "<key>description</key>", "<string></string>" });
    }
    entry("monitoredBandThreshold", "<integer>-70</integer>");
    entry("logStartFrequencyHz", "<integer>0</integer>");
    entry("logStopFrequencyHz", "<integer>0</integer>");
    entry("logRbwHz", "<integer>0</integer>");
    expected += "</dict>\n</plist>\n";

    // The bytes are compared as std::string, so gtest can print both sides of a mismatch.
    EXPECT_EQ(contentsOrEmpty(path).toStdString(), expected.toStdString());
}

TEST_F(ProfileTest, SaveThenLoadPutsEverySettingBack)
{
    storeSomething();
    const QStringList before = snapshot();
    const QString path = dir.filePath("round.profile");
    ASSERT_TRUE(store.saveProfileToPlist(path).ok);
    EXPECT_TRUE(contentsOrEmpty(path).contains("<integer>9223372036854775809</integer>"));
    EXPECT_TRUE(contentsOrEmpty(path).contains("<string>Gate &lt;remote&gt; &amp; \"key\" é</string>"));

    // Clearing the store and then changing one value makes the snapshot differ, so the equality
    // after loading shows that the load restored every setting.
    store.removePersistentDomain();
    store.setSaRbwHz(5);
    ASSERT_NE(snapshot(), before);
    ASSERT_TRUE(store.loadProfile(path).ok);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(store.logStopFrequencyHz(), 9223372036854775809ull);
}

TEST_F(ProfileTest, LoadReplacesEverythingStoredAndKeepsRegisteredDefaults)
{
    store.registerDefaults({ { "saRbwHz", qint64(250000) } });
    storeSomething();
    // A second QSettings on the same file and format adds a key the store does not know, to show
    // that loading removes it as well.
    QSettings raw(store.fileName(), UserDefaultsManager::propertyListFormat());
    raw.setValue("somethingElse", QString("kept by nobody"));

    // A profile with only a threshold and band slot 0: everything else returns to defaults.
    const QString path = write("partial.profile",
        *PropertyList::toXml(QVariantMap { { "saThresholdValue", qint64(-50) },
            { "monitoredBand0",
                QVariantMap { { "id", "1" }, { "enabled", true }, { "startFrequency", "1" },
                    { "stopFrequency", "2" }, { "description", "" } } } }));
    ASSERT_TRUE(store.loadProfile(path).ok);

    EXPECT_EQ(store.saThresholdValue(), -50);
    EXPECT_EQ(store.saRbwHz(), 250000u); // registered default, not the stored 25 kHz
    EXPECT_EQ(store.saStartFrequencyHz(), 0u);
    EXPECT_EQ(*store.getMonitoredBand(0), MonitoredBand(true, "1", "1", "2", ""));
    // Band 3 was set by storeSomething but is absent from the profile, so it reads its fallback:
    // ID 4 and frequencies "0".
    EXPECT_EQ(*store.getMonitoredBand(3), MonitoredBand(false, "4", "0", "0", ""));
    EXPECT_EQ(*store.getMonitoredFrequency(0), MonitoredFrequency(false, "1", "0", ""));
    EXPECT_FALSE(raw.contains("somethingElse"));

    // The load reached the disk.
    QFile file(store.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the two keys the profile held are on disk, so the load writes no defaults. QVariantMap
    // lists its keys sorted.
    const QVariantMap onDisk = PropertyList::parse(file.readAll())->toMap();
    EXPECT_EQ(onDisk.keys(), QStringList({ "monitoredBand0", "saThresholdValue" }));
}

TEST_F(ProfileTest, AProfileWithSortedKeysEntitiesAndStrayEntriesLoads)
{
    storeSomething();
    // The keys in the fixture are sorted, use XML entities and include entries the store does not
    // know; the load must still succeed.
    const FileResult result = store.loadProfile(sourceFile("tests/settings/data/sorted_profile.plist"));
    ASSERT_TRUE(result.ok) << result.message.toStdString();

    EXPECT_EQ(store.saStartFrequencyHz(), 433'000'000u);
    EXPECT_EQ(store.saStopFrequencyHz(), 435'000'000u);
    EXPECT_EQ(store.saRbwHz(), 0u); // a string there is skipped
    EXPECT_EQ(store.saThresholdValue(), -92);
    EXPECT_FALSE(store.saShowThreshold());
    EXPECT_FALSE(store.saShowMaxTrace()); // a number counts as a Boolean
    EXPECT_EQ(store.monitoredFrequencyThreshold(), -75);
    EXPECT_EQ(store.monitoredBandThreshold(), -65);
    EXPECT_EQ(store.logStartFrequencyHz(), 240'000'000u);
    EXPECT_EQ(store.logStopFrequencyHz(), 9223372036854775809ull);
    EXPECT_EQ(*store.getMonitoredFrequency(0), MonitoredFrequency(true, "1", "433.92", "Gate \"remote\""));
    // A number under "enabled" is not a Boolean: the slot is skipped.
    EXPECT_EQ(*store.getMonitoredFrequency(1), MonitoredFrequency(false, "2", "0", ""));
    // The frequency "not yet" in slot 19 is not a number, but it is kept as text.
    EXPECT_EQ(*store.getMonitoredFrequency(19), MonitoredFrequency(false, "20", "not yet", "last slot"));
    EXPECT_EQ(*store.getMonitoredBand(0), MonitoredBand(true, "1", "606", "622", "Ch 38 & 39 <mics>"));
    // Slots that the fixture leaves out or that fail to read come back at their fallbacks,
    // replacing storeSomething's band 3.
    EXPECT_EQ(*store.getMonitoredBand(1), MonitoredBand(false, "2", "0", "0", ""));
    EXPECT_EQ(*store.getMonitoredBand(3), MonitoredBand(false, "4", "0", "0", ""));
}

TEST_F(ProfileTest, BinaryProfilesLoadToo)
{
    const QByteArray xml = contentsOrEmpty(sourceFile("tests/settings/data/sorted_profile.plist"));
    plist_t root = nullptr;
    // The XML fixture is parsed with libplist and written back as a binary plist. root stays null
    // if parsing fails, which the assertion catches.
    plist_from_xml(xml.constData(), static_cast<uint32_t>(xml.size()), &root);
    ASSERT_NE(root, nullptr);
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    const QString path = write("binary.profile", QByteArray(bin, length));
    // The buffer and the tree are released before loading, since write has already put the bytes
    // in the file.
    free(bin);
    plist_free(root);

    ASSERT_TRUE(store.loadProfile(path).ok);
    EXPECT_EQ(store.saThresholdValue(), -92);
    EXPECT_EQ(store.logStopFrequencyHz(), 9223372036854775809ull);
    EXPECT_EQ(*store.getMonitoredBand(0), MonitoredBand(true, "1", "606", "622", "Ch 38 & 39 <mics>"));
}

TEST_F(ProfileTest, AnUnreadableProfileChangesNothingAndSaysWhy)
{
    storeSomething();
    const QStringList before = snapshot();
    // Each path fails in its own way: a missing file, a directory, plain text, an empty file, a
    // root array instead of a dictionary, XML cut off after 600 bytes, a file larger than
    // maximumProfileSize, and a named pipe.
    const QString cases[] = {
        dir.filePath("missing.profile"), dir.path(), write("text.profile", "saThresholdValue = -50\n"),
        write("empty.profile", ""),
        write("array.profile", "<plist version=\"1.0\"><array><integer>1</integer></array></plist>"),
        write("truncated.profile",
            contentsOrEmpty(sourceFile("tests/settings/data/sorted_profile.plist")).left(600)),
        write("huge.profile",
            "<plist version=\"1.0\"><dict><key>x</key><string>"
                + QByteArray(UserDefaultsManager::maximumProfileSize, 'a') + "</string></dict></plist>"),
        fifo("fifo.profile"), // opening it used to block the GUI thread until a writer came
    };
    for (const QString& path : cases) {
        const FileResult result = store.loadProfile(path);
        // Each failure must give a reason and leave every setting as snapshot saw it.
        EXPECT_FALSE(result.ok) << path.toStdString();
        EXPECT_FALSE(result.message.isEmpty()) << path.toStdString();
        EXPECT_EQ(snapshot(), before) << path.toStdString();
    }
}

TEST_F(ProfileTest, AFailedSaveIsReportedAndLeavesNoFile)
{
    const QString notAFolder = write("plain", "x");
    // The folder part of the path is a regular file, so the save cannot create its file; the plain
    // file must still hold "x".
    const FileResult result = store.saveProfileToPlist(notAFolder + "/settings.profile");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_EQ(contentsOrEmpty(notAFolder), "x");
}

// A load either keeps the profile or changes nothing: when the profile's settings cannot be written
// (here a full disk), the failure is reported and the store, and the file on disk, hold what they
// held before, so that no stale control writes a half-loaded profile back later.
TEST_F(ProfileTest, ALoadWhoseSettingsCannotBeWrittenChangesNothing)
{
    storeSomething();
    ASSERT_TRUE(store.sync().ok);
    // before holds the threshold -95. The profile is saved with -40, then -95 is stored and synced
    // again, so a load that went through would show as -40.
    const QStringList before = snapshot();
    const QByteArray onDisk = contentsOrEmpty(store.fileName());

    store.setSaThresholdValue(-40);
    const QString profile = dir.filePath("other.profile");
    ASSERT_TRUE(store.saveProfileToPlist(profile).ok);
    store.setSaThresholdValue(-95);
    ASSERT_TRUE(store.sync().ok);

    FileResult result;
    {
        // The limit holds only inside this block, so the failed load runs under it and the retry
        // below runs without it.
        FileSizeLimit limit(8);
        result = store.loadProfile(profile);
    }
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_EQ(snapshot(), before);
    // The settings file must keep its earlier bytes, not a partial write.
    EXPECT_EQ(contentsOrEmpty(store.fileName()), onDisk);

    // The same profile loads once writing works again, so the earlier failure came from the limit
    // and not from the profile.
    const FileResult again = store.loadProfile(profile);
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    EXPECT_EQ(store.saThresholdValue(), -40);
}

// A threshold of -9223372036854775808 showed in the field while the slider showed 0, and items whose
// ID names no slot were never charted. Such values are brought within what the controls show as
// the profile loads, and each change is listed for the user, naming the item as the window does.
TEST_F(ProfileTest, ItemsWhoseIDNamesNoSlotTakeTheirSlotsIDAndAreListed)
{
    // Items that differ only in ID, all enabled and at one frequency.
    auto frequency = [](const char* id) {
        return QVariantMap { { "id", QString(id) }, { "enabled", true }, { "frequency", "433.92" },
            { "description", "" } };
    };
    const QString path = write("out-of-range.profile",
        *PropertyList::toXml(QVariantMap { { "monitoredFrequency0", frequency("21") },
            { "monitoredFrequency1", frequency("0") }, { "monitoredFrequency2", frequency("A3") },
            { "monitoredFrequency3", frequency("20") },
            { "monitoredBand7",
                QVariantMap { { "id", "99999999999999999999999999999999" }, { "enabled", false },
                    { "startFrequency", "1" }, { "stopFrequency", "2" }, { "description", "" } } } }));
    QStringList changed;
    // Passing a list asks loadProfile to fill it with one line for each changed value.
    ASSERT_TRUE(store.loadProfile(path, &changed).ok);

    // An ID that does not name a slot from 1 to 20 becomes the slot's own number: "21" in slot 0
    // becomes 1, "0" in slot 1 becomes 2 and "A3" in slot 2 becomes 3.
    EXPECT_EQ(store.getMonitoredFrequency(0)->ID, "1");
    EXPECT_EQ(store.getMonitoredFrequency(1)->ID, "2");
    EXPECT_EQ(store.getMonitoredFrequency(2)->ID, "3");
    EXPECT_EQ(store.getMonitoredFrequency(3)->ID, "20"); // names a slot: kept as stored
    EXPECT_EQ(*store.getMonitoredBand(7), MonitoredBand(false, "8", "1", "2", ""));
    // The long ID is shortened in its line and followed by three dots.
    EXPECT_EQ(changed,
        QStringList({ "Monitored frequency 1: the ID \"21\" became 1.",
            "Monitored frequency 2: the ID \"0\" became 2.", "Monitored frequency 3: the ID \"A3\" became 3.",
            "Monitored band 8: the ID \"999999999999999999999999...\" became 8." }));

    // A sound profile changes nothing and lists nothing.
    const QString sound = dir.filePath("sound.profile");
    // The corrected IDs now name slots, so loading the saved copy lists nothing. changed ends
    // empty, so the load replaces the list rather than adding to it.
    ASSERT_TRUE(store.saveProfileToPlist(sound).ok);
    ASSERT_TRUE(store.loadProfile(sound, &changed).ok);
    EXPECT_EQ(changed, QStringList());
}

// Each threshold as the file holds it, what the store keeps and the line the user reads. Numbers
// beyond the signed 64-bit range, whole or real, are brought to the nearer end of the range too.
TEST_F(ProfileTest, ThresholdsBeyondWhatTheControlsShowAreClampedAndListed)
{
    // Thresholds are kept within -120 to 0 dBm. Integers outside the signed range print as their
    // nearest double, so -9223372036854775809 shows as -9223372036854776000 and 1e20 as 1e+20. An
    // unsigned integer up to 18446744073709551615 prints exactly. -80.5 is kept as -80, with no
    // line.
    const struct {
        const char* element;
        std::int64_t stored;
        const char* line; // empty when the value is kept as it is
    } cases[] = {
        { "<integer>-9223372036854775808</integer>", -120,
            "Spectrum threshold: -9223372036854775808 dBm became -120 dBm." },
        { "<integer>-121</integer>", -120, "Spectrum threshold: -121 dBm became -120 dBm." },
        { "<integer>-120</integer>", -120, "" },
        { "<integer>0</integer>", 0, "" },
        { "<integer>5</integer>", 0, "Spectrum threshold: 5 dBm became 0 dBm." },
        { "<integer>9223372036854775807</integer>", 0,
            "Spectrum threshold: 9223372036854775807 dBm became 0 dBm." },
        { "<integer>9223372036854775808</integer>", 0,
            "Spectrum threshold: 9223372036854775808 dBm became 0 dBm." },
        { "<integer>18446744073709551615</integer>", 0,
            "Spectrum threshold: 18446744073709551615 dBm became 0 dBm." },
        { "<integer>-9223372036854775809</integer>", -120,
            "Spectrum threshold: -9223372036854776000 dBm became -120 dBm." },
        { "<integer>-100000000000000000000</integer>", -120,
            "Spectrum threshold: -1e+20 dBm became -120 dBm." },
        { "<integer>100000000000000000000</integer>", 0, "Spectrum threshold: 1e+20 dBm became 0 dBm." },
        { "<real>-1e300</real>", -120, "Spectrum threshold: -1e+300 dBm became -120 dBm." },
        { "<real>1e300</real>", 0, "Spectrum threshold: 1e+300 dBm became 0 dBm." },
        { "<real>-80.5</real>", -80, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        // The same file name is rewritten for each case.
        const QString path = write("threshold.profile",
            "<plist version=\"1.0\"><dict><key>saThresholdValue</key>" + QByteArray(c.element)
                + "</dict></plist>");
        QStringList changed;
        ASSERT_TRUE(store.loadProfile(path, &changed).ok);
        EXPECT_EQ(store.saThresholdValue(), c.stored);
        // An empty line in the table means no change line at all.
        EXPECT_EQ(changed, *c.line ? QStringList { c.line } : QStringList());
    }
    // The other two thresholds are named as their modes are.
    const QString path = write("thresholds.profile",
        "<plist version=\"1.0\"><dict><key>monitoredFrequencyThreshold</key><real>1e300</real>"
        "<key>monitoredBandThreshold</key><integer>-9223372036854775808</integer></dict></plist>");
    QStringList changed;
    ASSERT_TRUE(store.loadProfile(path, &changed).ok);
    // The frequency threshold is clamped to 0 and the band threshold to -120, each named after its
    // mode.
    EXPECT_EQ(store.monitoredFrequencyThreshold(), 0);
    EXPECT_EQ(store.monitoredBandThreshold(), -120);
    EXPECT_EQ(changed,
        QStringList({ "Monitored frequencies threshold: 1e+300 dBm became 0 dBm.",
            "Monitored bands threshold: -9223372036854775808 dBm became -120 dBm." }));
}

// A threshold typed as text, a list where an item belongs or an item whose ID is a number used to
// vanish without a word; they are still left out (their settings read as the defaults), and listed.
TEST_F(ProfileTest, ValuesOfTheWrongKindAreLeftOutAndListed)
{
    // A registered default for the spectrum threshold shows that a left-out value reads the
    // registered default, not the stored -95.
    store.registerDefaults({ { "saThresholdValue", qint64(-90) } });
    storeSomething();
    // Every key holds a value of the wrong kind except monitoredFrequency3, which is sound and
    // loads. monitoredBand4 lacks its description and is left out whole.
    const QString path = write("wrong-kinds.profile",
        "<plist version=\"1.0\"><dict>"
        "<key>saStartFrequencyHz</key><integer>-5</integer>"
        "<key>saRbwHz</key><string>25 kHz</string>"
        "<key>saThresholdValue</key><string>-50</string>"
        "<key>saShowThreshold</key><string>yes</string>"
        "<key>monitoredFrequency0</key><array><string>433.92</string></array>"
        "<key>monitoredFrequency1</key><dict><key>enabled</key><true/><key>id</key><integer>2</integer>"
        "<key>frequency</key><string>868.3</string><key>description</key><string/></dict>"
        "<key>monitoredFrequency2</key><dict><key>enabled</key><integer>1</integer><key>id</key>"
        "<string>3</string><key>frequency</key><string>868.3</string><key>description</key><string/></dict>"
        "<key>monitoredFrequency3</key><dict><key>enabled</key><true/><key>id</key><string>4</string>"
        "<key>frequency</key><string>868.3</string><key>description</key><string>kept</string></dict>"
        "<key>monitoredFrequencyThreshold</key><array><integer>-80</integer></array>"
        "<key>monitoredBand4</key><dict><key>enabled</key><true/><key>id</key><string>5</string>"
        "<key>startFrequency</key><string>470</string><key>stopFrequency</key><string>608</string></dict>"
        "<key>monitoredBandThreshold</key><date>2026-12-14T09:05:07Z</date>"
        "<key>logRbwHz</key><dict/>"
        "</dict></plist>");
    QStringList changed;
    ASSERT_TRUE(store.loadProfile(path, &changed).ok);

    // Left-out values read as if the profile had not held them: the registered -90, the fallbacks
    // 0 and true, and -70 for the frequency threshold.
    EXPECT_EQ(store.saThresholdValue(), -90); // the registered default
    EXPECT_EQ(store.saStartFrequencyHz(), 0u);
    EXPECT_TRUE(store.saShowThreshold());
    // Slot 1, whose id was an integer, reads the fallback item with ID "2".
    EXPECT_EQ(*store.getMonitoredFrequency(1), MonitoredFrequency(false, "2", "0", ""));
    EXPECT_EQ(*store.getMonitoredFrequency(3), MonitoredFrequency(true, "4", "868.3", "kept"));
    EXPECT_EQ(store.monitoredFrequencyThreshold(), -70);
    // The lines follow the order of the keys. A value that is not text is shown as its number or
    // named by its kind: list, date or dictionary.
    EXPECT_EQ(changed,
        QStringList({
            "Spectrum start frequency: -5 is not a frequency in hertz; it was left out.",
            "Spectrum resolution bandwidth: the text \"25 kHz\" is not a frequency in hertz; it was left "
            "out.",
            "Spectrum threshold: the text \"-50\" is not a number; it was left out.",
            "Spectrum threshold shown: the text \"yes\" is not true or false; it was left out.",
            "Monitored frequency 1: a list is not an item; it was left out.",
            "Monitored frequency 2: the item's \"id\" is 2, not text; it was left out.",
            "Monitored frequency 3: the item's \"enabled\" is 1, not true or false; it was left out.",
            "Monitored frequencies threshold: a list is not a number; it was left out.",
            "Monitored band 5: the item has no \"description\"; it was left out.",
            "Monitored bands threshold: a date is not a number; it was left out.",
            "Logging resolution bandwidth: a dictionary is not a frequency in hertz; it was left out.",
        }));
}

// Keeping what reads must not cost a profile that reads whole: in UTF-16 every other byte is zero.
TEST_F(ProfileTest, AProfileInUtf16Loads)
{
    const QString xml = QString::fromUtf8(
        *PropertyList::toXml(QVariantMap { { "monitoredFrequencyThreshold", qint64(-75) } }))
                            .replace("UTF-8", "UTF-16");
    // The byte-order mark FF FE comes first, then each UTF-16 code unit of the XML as two bytes.
    // The declaration is edited to name UTF-16 so it matches.
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
    QStringList changed;
    ASSERT_TRUE(store.loadProfile(write("utf16.profile", utf16), &changed).ok);
    EXPECT_EQ(store.monitoredFrequencyThreshold(), -75);
    // Nothing is listed as left out, so the zero bytes are not taken for unreadable parts.
    EXPECT_EQ(changed, QStringList());
}

// A binary profile whose text held U+0001, or a profile the former writer saved with an escape
// byte in it, was stored as it came, written raw into the settings file and refused, with every
// other setting, at the next start. The characters go as the profile loads, and the user is told.
TEST_F(ProfileTest, TextTheSettingsFileCannotHoldIsRemovedAsTheProfileLoads)
{
    const QByteArray xml = *PropertyList::toXml(QVariantMap { { "monitoredFrequencyThreshold", qint64(-75) },
        { "monitoredFrequency0",
            QVariantMap { { "id", "1" }, { "enabled", true }, { "frequency", "433.92" },
                { "description", "Gate ESC remote" } } } });
    plist_t root = nullptr;
    // The XML gets a U+0001 where "ESC" stands, and libplist turns it into a binary plist whose
    // string holds the raw byte, as the assertion below checks.
    const QByteArray withU0001 = QByteArray(xml).replace("ESC", "\x01");
    plist_from_xml(withU0001.constData(), static_cast<uint32_t>(withU0001.size()), &root);
    ASSERT_NE(root, nullptr);
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    const QByteArray binary(bin, length);
    free(bin);
    plist_free(root);
    ASSERT_TRUE(binary.contains("Gate \x01 remote"));

    // U+0001 is removed, leaving two spaces. Of the escape sequence only the escape byte goes,
    // leaving "[1m".
    const struct {
        QString path;
        QString description;
    } files[] = {
        { write("u0001.profile", binary), "Gate  remote" },
        { write("escape.profile", QByteArray(xml).replace("ESC", "\x1b[1m")), "Gate [1m remote" },
    };
    for (const auto& [path, description] : files) {
        SCOPED_TRACE(path.toStdString());
        // The store is emptied before each file, so the threshold and description can only come
        // from that load.
        store.removePersistentDomain();
        QStringList changed;
        ASSERT_TRUE(store.loadProfile(path, &changed).ok);
        EXPECT_EQ(store.monitoredFrequencyThreshold(), -75);
        EXPECT_EQ(store.getMonitoredFrequency(0)->description, description);
        // One general line reports the removal, not one line per character.
        EXPECT_EQ(changed,
            QStringList {
                "Parts of the file that could not be read, or characters that cannot be stored, were "
                "left out." });
        // What the store writes reads back whole: the next start keeps every setting.
        ASSERT_TRUE(store.sync().ok);
        // After the sync, the settings file must parse as a property list and hold the threshold,
        // so the store writes nothing that keeps its own file from reading back.
        const std::optional<QVariant> onDisk = PropertyList::parse(contentsOrEmpty(store.fileName()));
        ASSERT_TRUE(onDisk.has_value());
        EXPECT_EQ(onDisk->toMap().value("monitoredFrequencyThreshold"), QVariant(qint64(-75)));
    }
}

} // namespace

// Alarm settings are not saved in profiles: setting one and saving leaves no text containing
// "Alarm" in the file.
TEST_F(ProfileTest, TheAlarmsStayOutOfProfilesAndOutliveTheirLoading)
{
    EXPECT_FALSE(store.monitoredFrequencyAlarm());
    EXPECT_FALSE(store.monitoredBandAlarm());
    store.setMonitoredFrequencyAlarm(true);
    const QString path = dir.filePath("alarm.profile");
    ASSERT_TRUE(store.saveProfileToPlist(path).ok);
    EXPECT_FALSE(contentsOrEmpty(path).contains("Alarm"));

    // Loading keeps the stored choice, even against a profile that names the keys.
    const QString naming = write("naming.profile",
        *PropertyList::toXml(QVariantMap { { "monitoredFrequencyAlarm", false }, { "monitoredBandAlarm", true } }));
    // Both the profile without alarm keys and the one that names them leave the frequency alarm on
    // and the band alarm off, as they were stored before.
    for (const QString& profile : { path, naming }) {
        ASSERT_TRUE(store.loadProfile(profile).ok);
        EXPECT_TRUE(store.monitoredFrequencyAlarm());
        EXPECT_FALSE(store.monitoredBandAlarm());
    }
}
