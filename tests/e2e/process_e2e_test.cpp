#include "platform/dialogs/Dialogs.h"
#include "platform/serial/SystemPortEnumerator.h"
#include "support/DeviceTestSupport.h"
#include "support/RunningProgram.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The real programs as a user runs them: the emulator on a pseudo-terminal and `tarnwell`
// pointed at it through the extra-port variable, watched from outside.
namespace {

constexpr int kTimeoutMs = RunningProgram::kTimeoutMs;
using Program = RunningProgram;

// The program ended by itself, with status 1, after `alert` on standard error.
void expectEndedAfterAlert(Program& program, const QByteArray& alert)
{
    ASSERT_TRUE(program.finished()) << program.diagnostics().toStdString();
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit) << program.diagnostics().toStdString();
    EXPECT_EQ(program.process.exitCode(), 1);
    EXPECT_TRUE(program.err.contains(alert)) << program.diagnostics().toStdString();
}

class WholeProgram : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    // The program's environment: offscreen, its own home for settings and the error log, alerts
    // on standard error.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = environmentWithHome(home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QLatin1String(Dialogs::alertsOnStandardErrorVariable), QStringLiteral("1"));
        env.remove(QLatin1String(SystemPortEnumerator::extraPortVariable));
        return env;
    }

    QTemporaryDir home;
};

TEST_F(WholeProgram, FindsTheEmulatedAnalyzerAndEndsWhenItIsUnplugged)
{
    Program emulator(QStringLiteral(TARNWELL_EMULATOR_PROGRAM), { "--log-frames", "--interval-ms", "20" },
        QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(emulator.started());
    ASSERT_TRUE(waitUntil([&] { return emulator.out.contains("\n"); }, kTimeoutMs)) << emulator.diagnostics().toStdString();
    const QString port = QString::fromUtf8(emulator.out.left(emulator.out.indexOf('\n')));
    ASSERT_TRUE(port.startsWith("/dev/")) << port.toStdString();

    QProcessEnvironment env = environment();
    env.insert(QLatin1String(SystemPortEnumerator::extraPortVariable), port);
    Program tarnwell(QStringLiteral(TARNWELL_PROGRAM), {}, env);
    ASSERT_TRUE(tarnwell.started());

    // It opened the port, switched the screen off and asked for the analyzer's configuration.
    const QByteArray frames = (port + "\nframe L0\nframe C0\n").toUtf8();
    ASSERT_TRUE(waitUntil([&] { return emulator.out.startsWith(frames); }, kTimeoutMs))
        << emulator.diagnostics().toStdString() << tarnwell.diagnostics().toStdString();
    EXPECT_EQ(tarnwell.process.state(), QProcess::Running);

    // The cable is pulled: the emulator ends, its pseudo-terminal goes.
    emulator.process.terminate();
    ASSERT_TRUE(emulator.finished());
    EXPECT_EQ(emulator.process.exitStatus(), QProcess::NormalExit);

    expectEndedAfterAlert(
        tarnwell, "\nERROR\nThe RF Explorer device was disconnected. The application will now exit.\n");
    EXPECT_FALSE(tarnwell.err.contains("INTERNAL ERROR")) << tarnwell.diagnostics().toStdString();
}

TEST_F(WholeProgram, WithoutAnAnalyzerItSaysSoAndEnds)
{
    Program tarnwell(QStringLiteral(TARNWELL_PROGRAM), {}, environment());
    ASSERT_TRUE(tarnwell.started());
    expectEndedAfterAlert(
        tarnwell, "INTERNAL ERROR\nAn RF Explorer device was not detected. The application will now exit.\n");
}

// An interval between sweeps the emulator cannot count is refused, as its other bad values are,
// rather than taken as no pause at all.
TEST_F(WholeProgram, TheEmulatorRefusesAnIntervalItCannotCount)
{
    for (const char* interval : { "2147484", "4294967296", "99999999999999999999", "0", "-20", "20ms", "" }) {
        SCOPED_TRACE(interval);
        Program emulator(QStringLiteral(TARNWELL_EMULATOR_PROGRAM), { "--interval-ms", interval },
            QProcessEnvironment::systemEnvironment());
        ASSERT_TRUE(emulator.finished()) << emulator.diagnostics().toStdString();
        EXPECT_EQ(emulator.process.exitCode(), 2);
        EXPECT_EQ(emulator.err, QByteArray("--interval-ms must be 1 to 2147483\n"));
        EXPECT_EQ(emulator.out, QByteArray());
    }
    Program longest(QStringLiteral(TARNWELL_EMULATOR_PROGRAM), { "--interval-ms", "2147483" },
        QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(waitUntil([&] { return longest.out.contains("\n"); }, kTimeoutMs)) << longest.diagnostics().toStdString();
    EXPECT_TRUE(longest.out.startsWith("/dev/")) << longest.diagnostics().toStdString();
}

} // namespace
