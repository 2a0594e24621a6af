/*
 * Checks the resources bundled with the program: the default-settings and start/stop property
 * lists, and the demo spectrum trace. The plist tests load each file through plistResource, then
 * check the kind of each value and that every frequency bound lies inside an analyzer's limits.
 * The trace tests read the CSV through the shared CSVReaderWriter, whose reads finish through
 * callbacks, so each test waits on a flag before checking. The last test reruns the trace
 * generator and compares its output with the bundled file byte for byte.
 */
#include "TestPaths.h"
#include "settings/CSVReaderWriter.h"
#include "settings/PropertyList.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Failures are recorded with EXPECT so the helper can still return. An unopenable file, a parse
// failure or a root that is not a dictionary all yield an empty map, and the caller's checks then
// fail on absent keys.
QVariantMap plistResource(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const auto root = PropertyList::parse(file.readAll());
    EXPECT_TRUE(root && root->metaType().id() == QMetaType::QVariantMap) << path.toStdString();
    return root ? root->toMap() : QVariantMap();
}

TEST(BundledResources, DefaultValuesRegisterEverySettingWithAUsableRange)
{
    const QVariantMap values = plistResource(":/DefaultValues.plist");
    const char* integers[] = { "saStartFrequencyHz", "saStopFrequencyHz", "saRbwHz", "saThresholdValue",
        "monitoredFrequencyThreshold", "monitoredBandThreshold", "logStartFrequencyHz", "logStopFrequencyHz",
        "logRbwHz" };
    // A missing key gives an invalid QVariant, whose type id is not LongLong, so this also proves
    // that each key is present.
    for (const char* key : integers)
        EXPECT_EQ(values.value(key).metaType().id(), QMetaType::LongLong) << key;
    for (const char* key : { "saShowThreshold", "saShowMaxTrace" })
        EXPECT_EQ(values.value(key).metaType().id(), QMetaType::Bool) << key;

    // Within the demo analyzer's limits (15-2700 MHz, spans of 2-600 MHz).
    for (const char* prefix : { "sa", "log" }) {
        const qint64 start = values.value(QString(prefix) + "StartFrequencyHz").toLongLong();
        const qint64 stop = values.value(QString(prefix) + "StopFrequencyHz").toLongLong();
        EXPECT_GE(start, 15'000'000) << prefix;
        EXPECT_LE(stop, 2'700'000'000) << prefix;
        // For example, a start of 15,000,000 Hz with a stop of 17,000,000 Hz is the narrowest span
        // allowed.
        EXPECT_GE(stop - start, 2'000'000) << prefix;
        EXPECT_LE(stop - start, 600'000'000) << prefix;
    }
}

TEST(BundledResources, DefaultStartStopHasARangeInsideEveryCommonAnalyzerRange)
{
    const QVariantMap ranges = plistResource(":/DefaultStartStop.plist");
    // Limits are in MHz. The "0_960" key is held to the same 0.05 MHz floor as "0.05_960".
    const struct {
        const char* key;
        double minMHz, maxMHz;
    } analyzers[] = {
        { "15_2700", 15, 2700 },
        { "240_960", 240, 960 },
        { "0.05_960", 0.05, 960 },
        { "0_960", 0.05, 960 },
        { "430_440", 430, 440 },
        { "860_870", 860, 870 },
        { "910_920", 910, 920 },
        { "2350_2550", 2350, 2550 },
        { "4850_6100", 4850, 6100 },
    };
    for (const auto& a : analyzers) {
        const QVariantList range = ranges.value(a.key).toList();
        // ASSERT ends the test here, since reading range[1] of a shorter list would be out of
        // bounds.
        ASSERT_GE(range.size(), 2) << a.key;
        const qint64 start = range[0].toLongLong(), stop = range[1].toLongLong();
        EXPECT_GE(start, qint64(a.minMHz * 1e6)) << a.key;
        EXPECT_LE(stop, qint64(a.maxMHz * 1e6)) << a.key;
        EXPECT_GE(stop - start, 2'000'000) << a.key;
    }
    // This loop covers every key in the file, including any that are not in the table above, and
    // requires exactly two 64-bit integers for each.
    for (auto it = ranges.cbegin(); it != ranges.cend(); ++it) {
        const QVariantList range = it.value().toList();
        ASSERT_EQ(range.size(), 2) << it.key().toStdString();
        EXPECT_EQ(range[0].metaType().id(), QMetaType::LongLong);
        EXPECT_EQ(range[1].metaType().id(), QMetaType::LongLong);
    }
}

TEST(BundledResources, DemoTraceIsAPlausibleSpectrumInTheReadersFormat)
{
    std::optional<std::vector<double>> frequencies;
    std::optional<std::vector<int>> amplitudes;
    bool done = false;
    CSVReaderWriter::sharedInstance().readFrequenciesAndAmplitudesFromCSV(
        ":/demoTrace1.csv", [&](auto f, auto a) {
            frequencies = std::move(f);
            amplitudes = std::move(a);
            done = true;
        });
    // The callback runs after the read call returns, so the test waits for the flag. ASSERT stops
    // the test if the flag is never set.
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(frequencies && amplitudes);
    ASSERT_GE(amplitudes->size(), 2000u);
    EXPECT_LE(amplitudes->size(), 10000u);
    EXPECT_TRUE(std::is_sorted(frequencies->begin(), frequencies->end()));
    EXPECT_EQ(frequencies->front(), 15.0);
    EXPECT_EQ(frequencies->back(), 2700.0);

    std::vector<int> sorted = *amplitudes;
    std::sort(sorted.begin(), sorted.end());
    // This is the middle element after sorting: with 2001 samples it is sorted[1000].
    const int median = sorted[sorted.size() / 2];
    EXPECT_GE(median, -108);
    EXPECT_LE(median, -102);
    EXPECT_GE(sorted.front(), -120);
    EXPECT_GE(sorted.back(), -65); // carriers stand well above the floor

    // Gives the highest amplitude among samples whose frequency lies in the closed range, or -200
    // when none do, which fails every greater-than check below.
    auto strongestNear = [&](double lowMHz, double highMHz) {
        int best = -200;
        for (std::size_t i = 0; i < frequencies->size(); ++i) {
            if ((*frequencies)[i] >= lowMHz && (*frequencies)[i] <= highMHz)
                best = std::max(best, (*amplitudes)[i]);
        }
        return best;
    };
    EXPECT_GT(strongestNear(88, 108), -80); // broadcast FM
    EXPECT_GT(strongestNear(470, 694), -80); // UHF TV and microphones
    EXPECT_GT(strongestNear(925, 960), -80); // GSM 900 downlink
    EXPECT_GT(strongestNear(2400, 2483.5), -80); // Wi-Fi
    EXPECT_LT(strongestNear(1200, 1300), -95); // and quiet in between

    // The same file replays through the demo analyzer's amplitude read.
    std::vector<int> replayed;
    bool replayDone = false;
    // The amplitude-only read must give exactly the second column that the full read gave.
    CSVReaderWriter::sharedInstance().readAmplitudesFromCSV(":/demoTrace1.csv", [&](std::vector<int> a) {
        replayed = std::move(a);
        replayDone = true;
    });
    ASSERT_TRUE(waitUntil([&] { return replayDone; }));
    EXPECT_EQ(replayed, *amplitudes);
}

TEST(BundledResources, DemoTraceIsWhatItsGeneratorMakes)
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    const QString out = dir.filePath("demoTrace1.csv");
    QProcess generator;
    generator.start(python, { sourceFile("tools/make_demo_trace.py"), out });
    // waitForFinished returns false if the script runs past 60,000 ms, which fails the test.
    ASSERT_TRUE(generator.waitForFinished(60000));
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

    QFile made(out), bundled(":/demoTrace1.csv");
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    ASSERT_TRUE(bundled.open(QIODevice::ReadOnly));
    EXPECT_TRUE(made.readAll() == bundled.readAll());
}

} // namespace
