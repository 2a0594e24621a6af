#include "EndToEndWindow.h"
#include "monitoring/MonFreqsController.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/SystemPortEnumerator.h"
#include "settings/PropertyList.h"
#include "settings/UserDefaultsManager.h"
#include "shell/SegmentedControl.h"
#include "support/RunningProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A settings file whose one bad value (nested past the readers' bound, or past their count of
// values) comes after two monitored frequencies and their threshold: the program keeps those, also
// after a Start, a Stop and the end of the program.
namespace {

constexpr int kProgramMs = 120000;
// Names the fixture the test in a fresh process of this binary starts on.
constexpr const char* kFixtureVariable = "TARNWELL_E2E_DAMAGED_SETTINGS";

struct PastABound {
    const char* file;
    const char* bound;
};

const PastABound kFixtures[] = {
    { "settings_nested_past_limit.plist", "is nested deeper than 512 levels" },
    { "settings_nested_past_limit.bplist", "is nested deeper than 512 levels" },
    { "settings_past_value_limit.plist", "has more than 20,000 values" },
    { "settings_past_value_limit.bplist", "has more than 20,000 values" },
};

// The fixtures are those of the settings tests, found through the source folder the test runner names.
QString fixturePath(const char* file)
{
    return qEnvironmentVariable("TARNWELL_SOURCE_DIR") + QStringLiteral("/tests/settings/data/")
        + QLatin1String(file);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool plant(const QString& fixture, const QString& settings)
{
    QDir().mkpath(QFileInfo(settings).absolutePath());
    QFile::remove(settings);
    return QFile::copy(fixture, settings);
}

// The settings file holds the two items and the threshold that came before the bad value.
void expectKept(const QString& settings)
{
    const std::optional<QVariant> root = PropertyList::parse(bytesOf(settings));
    ASSERT_TRUE(root.has_value()) << settings.toStdString();
    const QVariantMap map = root->toMap();
    EXPECT_EQ(map.value("monitoredFrequency0"),
        QVariant(QVariantMap { { "enabled", true }, { "id", QString("1") }, { "frequency", QString("115") },
            { "description", QString("carrier") } }));
    EXPECT_EQ(map.value("monitoredFrequency1"),
        QVariant(QVariantMap { { "enabled", true }, { "id", QString("2") }, { "frequency", QString("125") },
            { "description", QString("weaker carrier") } }));
    EXPECT_EQ(map.value("monitoredFrequencyThreshold").toLongLong(), -81);
}

// The console line that says the file was kept aside, which bound it met, and that what read was kept.
void expectDiagnostic(const QByteArray& out, const QString& settings, const char* bound)
{
    const QByteArray start = "The settings file " + settings.toUtf8() + " is damaged (it " + bound
        + "); it was kept as " + settings.toUtf8() + ".damaged-";
    const qsizetype at = out.indexOf(start);
    ASSERT_GE(at, 0) << out.toStdString();
    EXPECT_TRUE(out.mid(at).contains(" and the settings that could be read were kept.\n"))
        << out.toStdString();
}

QStringList asideFiles(const QString& settings)
{
    const QFileInfo info(settings);
    return QDir(info.absolutePath()).entryList({ info.fileName() + ".damaged-*" }, QDir::Files);
}

// The built program, on its own home, against the emulated analyzer: it starts on the damaged file,
// finds the analyzer and ends when the analyzer is unplugged, saving its settings as it quits.
TEST(DamagedSettingsEndToEnd, TheProgramKeepsWhatReadBeforeTheBound)
{
    for (const PastABound& fixture : kFixtures) {
        SCOPED_TRACE(fixture.file);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString settings = home.filePath(".config/Tarnwell/Tarnwell.plist");
        ASSERT_TRUE(plant(fixturePath(fixture.file), settings));

        RunningProgram emulator(QStringLiteral(TARNWELL_EMULATOR_PROGRAM),
            { "--log-frames", "--interval-ms", "20" }, QProcessEnvironment::systemEnvironment());
        ASSERT_TRUE(waitUntil([&] { return emulator.out.contains('\n'); }, kProgramMs))
            << emulator.diagnostics().toStdString();
        const QString port = QString::fromUtf8(emulator.out.left(emulator.out.indexOf('\n')));

        QProcessEnvironment env = environmentWithHome(home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QLatin1String(Dialogs::alertsOnStandardErrorVariable), QStringLiteral("1"));
        env.insert(QLatin1String(SystemPortEnumerator::extraPortVariable), port);
        RunningProgram tarnwell(QStringLiteral(TARNWELL_PROGRAM), {}, env);

        // Connected: the analyzer was asked for its configuration.
        ASSERT_TRUE(waitUntil([&] { return emulator.out.contains("frame C0\n"); }, kProgramMs))
            << emulator.diagnostics().toStdString() << tarnwell.diagnostics().toStdString();
        emulator.process.terminate();
        ASSERT_TRUE(emulator.finished());
        ASSERT_TRUE(tarnwell.finished()) << tarnwell.diagnostics().toStdString();
        EXPECT_TRUE(tarnwell.err.contains("The RF Explorer device was disconnected."))
            << tarnwell.diagnostics().toStdString();

        expectDiagnostic(tarnwell.out, settings, fixture.bound);
        const QStringList aside = asideFiles(settings);
        ASSERT_EQ(aside.size(), 1) << aside.join(' ').toStdString();
        EXPECT_EQ(bytesOf(QFileInfo(settings).absolutePath() + '/' + aside.first()),
            bytesOf(fixturePath(fixture.file)));
        expectKept(settings);
    }
}

// The same program, with the monitored-frequencies mode started and stopped by its button, in a
// fresh process of this binary (the settings file is read once per process, when the store is made).
class DamagedSettingsWindow : public EndToEndWindow { };

TEST_F(DamagedSettingsWindow, DISABLED_InAFreshProcessKeepsWhatReadThroughStartStopAndQuit)
{
    const QString fixture = qEnvironmentVariable(kFixtureVariable);
    ASSERT_FALSE(fixture.isEmpty()) << "run by TheModesStartStopAndQuitOnWhatWasKept";
    const QString name = QCoreApplication::applicationName();
    const QString settings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/'
        + name + '/' + name + ".plist";
    ASSERT_TRUE(plant(fixture, settings));

    const auto emulator = attachTwoCarrierAnalyzer();
    ASSERT_NE(emulator, nullptr);
    ASSERT_NO_FATAL_FAILURE(start(false));
    ASSERT_EQ(UserDefaultsManager::sharedInstance().fileName(), settings);
    ASSERT_TRUE(waitUntil([&] { return button()->isEnabled(); }));
    const int place = placeOf<MonFreqsController>();
    ASSERT_GE(place, 0);
    window->segmentedControl()->segment(place)->click();
    auto* mode = dynamic_cast<MonFreqsController*>(parent->shownMode());
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(waitUntil([&] { return mode->rfeProperties().has_value() && button()->isEnabled(); }));

    button()->click();
    ASSERT_TRUE(waitUntil([&] { return window->isCollectingData() && button()->isEnabled(); }));
    // Both kept items are measured: the mode started on them.
    ASSERT_TRUE(waitUntil([&] { return mode->chartManager()->amplitudeDict().size() == 2; }));
    button()->click();
    ASSERT_TRUE(waitUntil([&] { return !window->isCollectingData() && button()->isEnabled(); }));
    expectKept(settings);

    // Quitting: the window goes, and the store writes what it holds.
    window.reset();
    ASSERT_TRUE(UserDefaultsManager::sharedInstance().sync().ok);
    expectKept(settings);
    EXPECT_EQ(asideFiles(settings).size(), 1);
}

TEST(DamagedSettingsEndToEnd, TheModesStartStopAndQuitOnWhatWasKept)
{
    for (const PastABound& fixture : kFixtures) {
        SCOPED_TRACE(fixture.file);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kFixtureVariable), fixturePath(fixture.file));
        RunningProgram child(QCoreApplication::applicationFilePath(),
            { "--gtest_also_run_disabled_tests",
                "--gtest_filter=DamagedSettingsWindow.DISABLED_"
                "InAFreshProcessKeepsWhatReadThroughStartStopAndQuit" },
            env);
        ASSERT_TRUE(child.finished()) << child.diagnostics().toStdString();
        EXPECT_EQ(child.process.exitCode(), 0) << child.diagnostics().toStdString();
        EXPECT_TRUE(child.out.contains("[  PASSED  ] 1 test.")) << child.diagnostics().toStdString();
        EXPECT_TRUE(child.out.contains(QByteArray("is damaged (it ") + fixture.bound + ")"))
            << child.diagnostics().toStdString();
    }
}

} // namespace
