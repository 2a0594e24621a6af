/*
 * Runs the built program as a separate process with almost no environment, then checks what it
 * prints and the status it ends with. One helper starts it, waits up to a minute and collects the
 * exit status and both output streams. The tests cover help and version output, and check that
 * --log beside them leaves no file behind. They also check the one-line message when no display
 * can be opened and the refusal of an unknown option with status 2.
 */
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The built program started without a display, as from a terminal on a server or by a package
// check: what it prints and the status it ends with.
namespace {

// Status stays -1 when the run times out or does not exit normally, so a crash never passes as
// status 0.
struct Ended {
    int status = -1;
    QString out;
    QString err;
};

// `tarnwell arguments` with an environment holding only PATH, the sanitizers' options and `extra`.
Ended runBare(const QStringList& arguments, const QStringList& extra = {})
{
    // The environment starts empty, so DISPLAY and WAYLAND_DISPLAY are absent unless `extra` sets
    // them. The sanitizer options are copied so an instrumented build still reads them.
    QProcessEnvironment env;
    const QProcessEnvironment outside = QProcessEnvironment::systemEnvironment();
    for (const char* kept : { "PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS" }) {
        if (outside.contains(QLatin1String(kept)))
            env.insert(QLatin1String(kept), outside.value(QLatin1String(kept)));
    }
    // Each assignment splits at its first '=', so a value may itself contain '='.
    for (const QString& assignment : extra)
        env.insert(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TARNWELL_PROGRAM), arguments);
    Ended result;
    // After 60 seconds the process is killed and reaped, and the result keeps status -1 with empty
    // output.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.status = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

TEST(CommandLineWithoutDisplay, HelpAndVersionPrintAndSucceed)
{
    const Ended help = runBare({ QStringLiteral("--help") });
    EXPECT_EQ(help.status, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: tarnwell [options]\n"))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--demo"))) << help.out.toStdString();
    EXPECT_EQ(help.err, QString());

    const Ended version = runBare({ QStringLiteral("--version") });
    EXPECT_EQ(version.status, 0) << version.err.toStdString();
    // The version answer must be exactly the name and three dot-separated numbers on one line.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Tarnwell \\d+\\.\\d+\\.\\d+\\n$")).match(version.out).hasMatch())
        << version.out.toStdString();
}

// Beside --log, help and version answer as they do alone, and no log is made.
TEST(CommandLineWithoutDisplay, HelpAndVersionAnswerAlikeBesideALog)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("log.csv"));
    // The answers given without --log are the reference that each case's output must equal byte
    // for byte.
    const Ended alone = runBare({ QStringLiteral("-?") });
    EXPECT_EQ(alone.status, 0);
    EXPECT_TRUE(alone.out.startsWith(QStringLiteral("Usage: tarnwell [options]\n"))) << alone.out.toStdString();
    const Ended version = runBare({ QStringLiteral("--version") });
    const struct {
        QStringList arguments;
        const Ended& expected;
    } cases[] = {
        { { QStringLiteral("--log"), log, QStringLiteral("-?") }, alone },
        { { QStringLiteral("--demo"), QStringLiteral("--log"), log, QStringLiteral("--help-all") }, alone },
        { { QStringLiteral("--log"), log, QStringLiteral("--version") }, version },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Ended ended = runBare(c.arguments);
        EXPECT_EQ(ended.status, 0) << ended.err.toStdString();
        EXPECT_EQ(ended.out, c.expected.out);
        EXPECT_EQ(ended.err, QString());
        // An empty directory shows that --log created no file when help or version was asked for.
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
}

TEST(CommandLineWithoutDisplay, AStartSaysInOneLineThatADisplayIsNeeded)
{
    struct Case {
        QStringList environment;
        const char* names; // what the line says could not be opened
    };
    // The first case has no display variable at all; the second has DISPLAY naming a display that
    // is not there.
    const Case cases[] = {
        { {}, "neither DISPLAY nor WAYLAND_DISPLAY is set" },
        // A display that is named but not there.
        { { QStringLiteral("DISPLAY=:9731") }, "the display \":9731\" could not be opened" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        const Ended start = runBare({ QStringLiteral("--demo") }, c.environment);
        EXPECT_EQ(start.status, 1) << start.err.toStdString();
        // Exactly one newline, so the whole message is a single line on standard error.
        EXPECT_EQ(start.err.count(QLatin1Char('\n')), 1) << start.err.toStdString();
        EXPECT_TRUE(start.err.startsWith(QStringLiteral("tarnwell needs a display"))) << start.err.toStdString();
        EXPECT_TRUE(start.err.contains(QLatin1String(c.names))) << start.err.toStdString();
        EXPECT_TRUE(start.err.contains(QStringLiteral("QT_QPA_PLATFORM=offscreen"))) << start.err.toStdString();
        EXPECT_EQ(start.out, QString());
    }
}

TEST(CommandLineWithoutDisplay, AnUnknownOptionIsRefusedWithStatusTwo)
{
    // A misspelt --demo must give status 2 and exactly the two-line hint, with nothing else on
    // standard error.
    const Ended refused = runBare({ QStringLiteral("--dmeo") });
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err,
        QStringLiteral("tarnwell: unknown option '--dmeo'\nTry 'tarnwell --help' for the options it takes.\n"));
}

} // namespace
