/*
 * Tests UserDefaultsManager, the shared settings store kept in a property-list file. A getter
 * returns the stored value first, then a registered default, then a built-in fallback. A stored
 * value of the wrong kind goes straight to the fallback. The fixture clears the store before each
 * test, and fileContents syncs and parses the file back with PropertyList, so tests see what
 * actually reached disk. Some tests write through a raw QSettings on the same file to plant values
 * the setters never write.
 */
#include "settings/PropertyList.h"
#include "settings/UserDefaultsManager.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    // The store is one shared instance, so each test starts by dropping stored values and
    // replacing registered defaults with an empty map. The fallback test relies on both.
    void SetUp() override
    {
        store.removePersistentDomain();
        store.registerDefaults({});
    }

    // What the settings file holds after the pending changes are written.
    QVariantMap fileContents()
    {
        // sync must succeed. A file that does not exist yet, as when nothing was ever stored,
        // reads as an empty map, and so does one that fails to parse.
        EXPECT_TRUE(store.sync().ok);
        QFile file(store.fileName());
        if (!file.exists())
            return {};
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const auto root = PropertyList::parse(file.readAll());
        return root ? root->toMap() : QVariantMap();
    }

    UserDefaultsManager& store = UserDefaultsManager::sharedInstance();
};

// The built-in fallbacks are zero for frequencies, RBW and the threshold value, true for both show
// flags, and -70 for both monitored thresholds.
TEST_F(UserDefaultsTest, FallbacksApplyWhenNothingIsStoredOrRegistered)
{
    EXPECT_EQ(store.saStartFrequencyHz(), 0u);
    EXPECT_EQ(store.saStopFrequencyHz(), 0u);
    EXPECT_EQ(store.saRbwHz(), 0u);
    EXPECT_EQ(store.saThresholdValue(), 0);
    EXPECT_TRUE(store.saShowThreshold());
    EXPECT_TRUE(store.saShowMaxTrace());
    EXPECT_EQ(store.monitoredFrequencyThreshold(), -70);
    EXPECT_EQ(store.monitoredBandThreshold(), -70);
    EXPECT_EQ(store.logStartFrequencyHz(), 0u);
    EXPECT_EQ(store.logStopFrequencyHz(), 0u);
    EXPECT_EQ(store.logRbwHz(), 0u);
}

TEST_F(UserDefaultsTest, StoredValueWinsOverRegisteredDefaultWhichWinsOverFallback)
{
    store.registerDefaults({ { "saRbwHz", qint64(250000) }, { "saShowThreshold", false },
        { "monitoredBandThreshold", qint64(-90) } });
    EXPECT_EQ(store.saRbwHz(), 250000u);
    EXPECT_FALSE(store.saShowThreshold());
    EXPECT_EQ(store.monitoredBandThreshold(), -90);

    store.setSaRbwHz(10000);
    store.setSaShowThreshold(true);
    store.setMonitoredBandThreshold(-55);
    EXPECT_EQ(store.saRbwHz(), 10000u);
    EXPECT_TRUE(store.saShowThreshold());
    EXPECT_EQ(store.monitoredBandThreshold(), -55);

    // Registered values never reach the file.
    const QVariantMap onDisk = fileContents();
    // Only the stored 10000 was written. After the domain is removed the key is gone, and the
    // getter returns the registered 250000 again.
    EXPECT_EQ(onDisk.value("saRbwHz").toULongLong(), 10000u);
    store.removePersistentDomain();
    EXPECT_FALSE(fileContents().contains("saRbwHz"));
    EXPECT_EQ(store.saRbwHz(), 250000u);
}

TEST_F(UserDefaultsTest, StoredValueOfTheWrongKindReadsAsTheFallbackEvenOverARegisteredDefault)
{
    store.registerDefaults({ { "saRbwHz", qint64(250000) }, { "saStartFrequencyHz", qint64(1000) },
        { "saThresholdValue", qint64(-60) }, { "saShowMaxTrace", false } });
    // Values the store itself never writes, as an older or hand-edited file may hold them.
    QSettings raw(store.fileName(), UserDefaultsManager::propertyListFormat());
    raw.setValue("saRbwHz", QString("250000"));
    raw.setValue("saStartFrequencyHz", qint64(-5)); // not hertz: must not wrap to 2^64 - 5
    raw.setValue("saThresholdValue", QVariant::fromValue<quint64>(9223372036854775808ull));
    raw.setValue("saShowMaxTrace", QString("YES"));

    // Each getter ignores the wrongly kinded stored value and also skips its registered default. A
    // string for a number reads 0, not 250000. -5 for unsigned hertz reads 0. 2^63 as an unsigned
    // value is beyond a signed threshold and reads 0. "YES" for a bool reads true, not the
    // registered false.
    EXPECT_EQ(store.saRbwHz(), 0u);
    EXPECT_EQ(store.saStartFrequencyHz(), 0u);
    EXPECT_EQ(store.saThresholdValue(), 0);
    EXPECT_TRUE(store.saShowMaxTrace());
}

TEST_F(UserDefaultsTest, NumbersKeepTheirFullRangeThroughTheFile)
{
    // 2^63 + 1 and 2^64 - 1 lie beyond the signed 64-bit range, yet they must come back unchanged,
    // and the XML must hold their plain unsigned digits.
    store.setLogStopFrequencyHz(9223372036854775809ull);
    store.setSaStopFrequencyHz(18446744073709551615ull);
    store.setSaThresholdValue(-120);
    const QVariantMap onDisk = fileContents();
    EXPECT_EQ(onDisk.value("logStopFrequencyHz").toULongLong(), 9223372036854775809ull);
    EXPECT_EQ(onDisk.value("saStopFrequencyHz").toULongLong(), 18446744073709551615ull);
    EXPECT_EQ(onDisk.value("saThresholdValue").toLongLong(), -120);
    EXPECT_EQ(store.logStopFrequencyHz(), 9223372036854775809ull);
    EXPECT_EQ(store.saThresholdValue(), -120);

    QFile file(store.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_TRUE(xml.contains("<integer>9223372036854775809</integer>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<integer>-120</integer>"));
}

TEST_F(UserDefaultsTest, SlotKeysFollowTheBundledCount)
{
    // Keys are the name plus the decimal index without padding, so 9 is followed by 10. There are
    // as many keys of each kind as the bundled count.
    EXPECT_EQ(UserDefaultsManager::monFreqBandCount(), 20);
    const QStringList frequencyKeys = store.monitoredFrequencyKeys();
    const QStringList bandKeys = store.monitoredBandKeys();
    ASSERT_EQ(frequencyKeys.size(), 20);
    ASSERT_EQ(bandKeys.size(), 20);
    EXPECT_EQ(frequencyKeys[0], "monitoredFrequency0");
    EXPECT_EQ(frequencyKeys[9], "monitoredFrequency9");
    EXPECT_EQ(frequencyKeys[10], "monitoredFrequency10");
    EXPECT_EQ(bandKeys[19], "monitoredBand19");
}

TEST(MonFreqBandCount, ComesFromTheFileOrIsZero)
{
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    };
    auto plist = [](const char* body) {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">") + body
            + "</plist>";
    };
    // Only a dictionary root with an integer monFreqBandCount counts. A negative count, a string,
    // an array root, text that is not a property list and a missing file all give 0.
    EXPECT_EQ(UserDefaultsManager::readMonFreqBandCount(
                  write("a", plist("<dict><key>monFreqBandCount</key><integer>12</integer></dict>"))),
        12);
    EXPECT_EQ(UserDefaultsManager::readMonFreqBandCount(
                  write("b", plist("<dict><key>monFreqBandCount</key><integer>-3</integer></dict>"))),
        0);
    EXPECT_EQ(UserDefaultsManager::readMonFreqBandCount(
                  write("c", plist("<dict><key>monFreqBandCount</key><string>12</string></dict>"))),
        0);
    EXPECT_EQ(
        UserDefaultsManager::readMonFreqBandCount(write("d", plist("<array><integer>12</integer></array>"))),
        0);
    EXPECT_EQ(UserDefaultsManager::readMonFreqBandCount(write("e", "not a property list")), 0);
    EXPECT_EQ(UserDefaultsManager::readMonFreqBandCount(dir.filePath("missing")), 0);
}

TEST_F(UserDefaultsTest, EmptySlotsReadAsTheirFallbackRecords)
{
    // An empty slot reads as a disabled record whose id is the index plus one as text, with
    // frequency "0", band bounds "0" and an empty description. Slot 4, for example, gives id "5".
    EXPECT_EQ(*store.getMonitoredFrequency(4), MonitoredFrequency(false, "5", "0", ""));
    EXPECT_EQ(*store.getMonitoredBand(0), MonitoredBand(false, "1", "0", "0", ""));
    EXPECT_EQ(*store.getMonitoredBand(19), MonitoredBand(false, "20", "0", "0", ""));
}

TEST_F(UserDefaultsTest, SlotsOutsideTheCountGiveNothingAndStoreNothing)
{
    // -1, 20 (one past the last of the 20 slots) and 2^40 all give no record. Saving to them
    // writes nothing, as the empty file shows.
    for (std::int64_t index : { std::int64_t(-1), std::int64_t(20), std::int64_t(1) << 40 }) {
        EXPECT_FALSE(store.getMonitoredFrequency(index).has_value()) << index;
        EXPECT_FALSE(store.getMonitoredBand(index).has_value()) << index;
        store.saveMonitoredFrequency(MonitoredFrequency(true, "1", "433.92", ""), index);
        store.saveMonitoredBand(MonitoredBand(true, "1", "470", "600", ""), index);
    }
    EXPECT_TRUE(fileContents().isEmpty());
}

TEST_F(UserDefaultsTest, SavedSlotsReadBackAndAreStoredAsTheirDictionaries)
{
    // The description carries XML-special characters and the band has a non-numeric stop
    // frequency. Both come back unchanged.
    const MonitoredFrequency frequency(true, "3", "433.92", "Gate <remote> & \"key\"");
    const MonitoredBand band(false, "7", "470", "not yet", "");
    store.saveMonitoredFrequency(frequency, 2);
    store.saveMonitoredBand(band, 6);
    EXPECT_EQ(*store.getMonitoredFrequency(2), frequency);
    EXPECT_EQ(*store.getMonitoredBand(6), band);

    const QVariantMap onDisk = fileContents();
    const QVariantMap f = onDisk.value("monitoredFrequency2").toMap();
    // QVariantMap keys come back sorted, so this checks the exact field set. enabled must be
    // stored as a real bool, not a number.
    EXPECT_EQ(f.keys(), QStringList({ "description", "enabled", "frequency", "id" }));
    EXPECT_EQ(f.value("enabled").metaType().id(), QMetaType::Bool);
    EXPECT_EQ(f.value("description").toString(), frequency.description);
    const QVariantMap b = onDisk.value("monitoredBand6").toMap();
    EXPECT_EQ(b.keys(), QStringList({ "description", "enabled", "id", "startFrequency", "stopFrequency" }));
}

TEST_F(UserDefaultsTest, MalformedSlotDictionaryReadsAsTheFallbackRecord)
{
    const QVariantMap good { { "id", "9" }, { "enabled", true }, { "frequency", "100" },
        { "description", "x" } };
    QVariantMap missing = good;
    missing.remove("description");
    QVariantMap numberId = good;
    numberId["id"] = qint64(9);
    QVariantMap numberEnabled = good;
    numberEnabled["enabled"] = qint64(1);
    // Each case is wrong in one way: a missing field, a numeric id, a numeric enabled, or not a
    // dictionary at all. Each makes slot 1 read as its fallback record, with id "2".
    const QVariant cases[] = { missing, numberId, numberEnabled, QString("monitoredFrequency"), qint64(3),
        QVariantList { good } };

    QSettings raw(store.fileName(), UserDefaultsManager::propertyListFormat());
    for (const QVariant& stored : cases) {
        raw.setValue("monitoredFrequency1", stored);
        raw.setValue("monitoredBand1", stored);
        EXPECT_EQ(*store.getMonitoredFrequency(1), MonitoredFrequency(false, "2", "0", ""))
            << stored.typeName();
        EXPECT_EQ(*store.getMonitoredBand(1), MonitoredBand(false, "2", "0", "0", "")) << stored.typeName();
    }
}

TEST_F(UserDefaultsTest, RegistersTheBundledDefaultValues)
{
    // With no path, it reads the bundled defaults. The registered values make stop exceed start,
    // yet the file stays empty.
    ASSERT_TRUE(store.registerDefaultValues());
    EXPECT_GT(store.saStopFrequencyHz(), store.saStartFrequencyHz());
    EXPECT_GT(store.logStopFrequencyHz(), store.logStartFrequencyHz());
    EXPECT_TRUE(fileContents().isEmpty());
}

TEST_F(UserDefaultsTest, UnreadableDefaultValuesRegisterNothing)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("DefaultValues.plist"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<plist version=\"1.0\"><array><integer>1</integer></array></plist>");
    file.close();
    // An array root and a missing file both fail and register nothing, so the stop frequency stays
    // at its 0 fallback.
    EXPECT_FALSE(store.registerDefaultValues(file.fileName()));
    EXPECT_FALSE(store.registerDefaultValues(dir.filePath("missing.plist")));
    EXPECT_EQ(store.saStopFrequencyHz(), 0u);
}

// A description pasted from a terminal was stored as it came, written raw into the settings file,
// and at the next start the file was refused with every setting in it.
TEST_F(UserDefaultsTest, ItemTextIsStoredAsTheSettingsFileCanHoldIt)
{
    const QString pasted = QString("\x1b[1mGate\x1b[0m ") + QChar(0x0001) + QChar(0xD800) + "\r\n";
    store.saveMonitoredFrequency(MonitoredFrequency(true, "1", "433.92\x1b", pasted), 0);
    store.saveMonitoredBand(MonitoredBand(true, "2", "470", "608", QString(5000, QLatin1Char('b'))), 1);
    store.setMonitoredBandThreshold(-90);

    // ESC, U+0001 and the lone surrogate U+D800 are dropped, from the frequency as well, while CR
    // and LF are kept. The 5000-character description is cut to 4096.
    EXPECT_EQ(*store.getMonitoredFrequency(0), MonitoredFrequency(true, "1", "433.92", "[1mGate[0m \r\n"));
    EXPECT_EQ(store.getMonitoredBand(1)->description, QString(4096, QLatin1Char('b')));
    const QVariantMap onDisk = fileContents();
    EXPECT_EQ(onDisk.value("monitoredBandThreshold"), QVariant(qint64(-90)));
    EXPECT_EQ(onDisk.value("monitoredFrequency0").toMap().value("description"), QVariant("[1mGate[0m \r\n"));
}

// The reader took values nested up to 512 deep, the writer only 64: a settings file holding one
// such value meant that no change was ever saved again.
TEST_F(UserDefaultsTest, ChangesAreSavedBesideAnyValueTheReaderTakes)
{
    ASSERT_TRUE(store.sync().ok);
    const int deep = 300;
    QFile file(store.fileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Writes a value nested 300 arrays deep straight into the settings file, deeper than the 64
    // levels named above.
    file.write("<plist version=\"1.0\"><dict><key>kept</key>" + QByteArray("<array>").repeated(deep)
        + QByteArray("</array>").repeated(deep) + "</dict></plist>");
    file.close();

    store.setSaRbwHz(7);
    const QVariantMap onDisk = fileContents();
    EXPECT_EQ(onDisk.value("saRbwHz"), QVariant(qint64(7)));
    QVariant kept = onDisk.value("kept");
    int depth = 0;
    // Each pass steps into the first element. The innermost empty list's value(0) is invalid,
    // which ends the loop with depth at 300.
    for (; kept.metaType().id() == QMetaType::QVariantList; ++depth)
        kept = kept.toList().value(0);
    EXPECT_EQ(depth, deep);
}

} // namespace
