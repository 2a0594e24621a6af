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

} // namespace
