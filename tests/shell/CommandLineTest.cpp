/*
 * Checks the command-line parser: the action it picks, the demo and platform settings it keeps,
 * the log file, range and replace flag, and the texts it gives for refusal, help and version.
 * parsed splits a string on single spaces behind a program path and hands the list to
 * CommandLine::parse. The last two tests read the manual page and README from the directory in
 * TARNWELL_SOURCE_DIR. They check that --help agrees with them on environment variables, exit
 * statuses and the wait for the analyzer.
 */
#include "device/AnalyzerWait.h"
#include "settings/BundleInfo.h"
#include "shell/CommandLine.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

CommandLine parsed(const QString& arguments)
{
    // The first entry stands for the program path, as in argv.
    QStringList list { QStringLiteral("/usr/bin/tarnwell") };
    // An empty string adds nothing, rather than the one empty argument that splitting would give.
    if (!arguments.isEmpty())
        list += arguments.split(QLatin1Char(' '));
    return CommandLine::parse(list);
}

struct Case {
    const char* arguments;
    // The expected platform; an empty string means none was given.
    Action action;
    bool demo;
    const char* platform;
};

TEST(CommandLine, TellsWhatToDoAndSetsQtsOwnOptionsAside)
{
    // Qt options differ in how they take values: -style accepts both the next argument and '=',
    // -platform only the next argument, and -qmljsdebugger only '='. An unknown option refuses
    // even with --help after it, while --help after --version still wins.
    const Case cases[] = {
        { "", Action::Run, false, "" },
        { "--demo", Action::Run, true, "" },
        { "-h", Action::Help, false, "" },
        { "--help", Action::Help, false, "" },
        { "-?", Action::Help, false, "" },
        { "--help-all", Action::Help, false, "" },
        { "-v", Action::Version, false, "" },
        { "--version", Action::Version, false, "" },
        // Help wins wherever it stands, also after something that would be refused later.
        { "--version --help", Action::Help, false, "" },
        { "--demo --version", Action::Version, true, "" },
        // Qt's options, with one dash or two, their values taken with them.
        { "-platform offscreen --demo", Action::Run, true, "offscreen" },
        { "--platform xcb:nomitshm", Action::Run, false, "xcb:nomitshm" },
        { "-style Fusion -stylesheet=a.qss -reverse -widgetcount", Action::Run, false, "" },
        { "-style=Fusion -display :1 -geometry 800x600+0+0 -session s1", Action::Run, false, "" },
        { "-qwindowgeometry 10x10 -qwindowtitle T -qwindowicon i.png -plugin evdevkeyboard", Action::Run, false,
            "" },
        { "-platformpluginpath /p -platformtheme gtk3 -qmljsdebugger=port:1234", Action::Run, false, "" },
        // A value that looks like an option is still the value.
        { "-qwindowtitle --demo", Action::Run, false, "" },
        { "--bogus", Action::Refuse, false, "" },
        { "-d", Action::Refuse, false, "" },
        { "--demo=yes", Action::Refuse, false, "" },
        { "somefile.csv", Action::Refuse, false, "" },
        { "-", Action::Refuse, false, "" },
        { "-platform", Action::Refuse, false, "" },
        { "-platform=offscreen", Action::Refuse, false, "" },
        { "-qmljsdebugger port:1234", Action::Refuse, false, "" },
        { "--demo --bogus --help", Action::Refuse, true, "" },
        // A log kept with no window; help and version answer as without it, and create nothing.
        { "--log f.csv", Action::Log, false, "" },
        { "--demo --log f.csv --start 100 --stop 200 --replace", Action::Log, true, "" },
        { "--log f.csv -?", Action::Help, false, "" },
        { "--log f.csv --help-all", Action::Help, false, "" },
        { "--log f.csv --version", Action::Version, false, "" },
        { "-? --log f.csv --start 1", Action::Help, false, "" },
        { "--log", Action::Refuse, false, "" },
        { "--log f.csv --start 100", Action::Refuse, false, "" },
        { "--log f.csv --start abc --stop 200", Action::Refuse, false, "" },
        { "--log f.csv --start 200 --stop 100", Action::Refuse, false, "" },
        { "--start 100 --stop 200", Action::Refuse, false, "" },
        { "--replace", Action::Refuse, false, "" },
        { "--log f.csv --frobnicate", Action::Refuse, false, "" },
    };
    // The log rules from the cases: --start needs --stop, both need numbers with start not above
    // stop, and neither they nor --replace stand without --log.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CommandLine line = parsed(QString::fromLatin1(c.arguments));
        EXPECT_EQ(line.action(), c.action);
        // A refused line's demo and platform are left unchecked, as in '--demo --bogus --help'.
        if (c.action != Action::Refuse) {
            EXPECT_EQ(line.demo(), c.demo);
            EXPECT_EQ(line.platform(), QString::fromLatin1(c.platform));
        }
    }
}

TEST(CommandLine, ALogTakesItsFileRangeAndReplace)
{
    // Values are in MHz with decimals allowed: 433.92 gives 433,920,000 Hz.
    const CommandLine line = parsed(QStringLiteral("--log /logs/a.csv --start 433.92 --stop 868 --replace"));
    ASSERT_EQ(line.action(), Action::Log);
    EXPECT_EQ(line.logPath(), QStringLiteral("/logs/a.csv"));
    ASSERT_TRUE(line.logRangeHz());
    EXPECT_EQ(line.logRangeHz()->first, 433'920'000u);
    EXPECT_EQ(line.logRangeHz()->second, 868'000'000u);
    EXPECT_TRUE(line.replace());
    const CommandLine bare = parsed(QStringLiteral("--log a.csv"));
    // Without --start and --stop there is no range, and replace stays off.
    EXPECT_FALSE(bare.logRangeHz());
    EXPECT_FALSE(bare.replace());
    // A range with no --log refuses with this message.
    EXPECT_EQ(parsed(QStringLiteral("--start 1 --stop 2")).message(),
        QStringLiteral("tarnwell: No log file given.\nTry 'tarnwell --help' for the options it takes.\n"));
}

TEST(CommandLine, RefusalNamesTheArgumentAndPointsToTheHelp)
{
    // Each refusal names its kind and the argument, then points to --help.
    EXPECT_EQ(parsed(QStringLiteral("--dmeo")).message(),
        QStringLiteral("tarnwell: unknown option '--dmeo'\nTry 'tarnwell --help' for the options it takes.\n"));
    EXPECT_EQ(parsed(QStringLiteral("-style")).message(),
        QStringLiteral("tarnwell: option '-style' needs a value\nTry 'tarnwell --help' for the options it takes.\n"));
    EXPECT_EQ(parsed(QStringLiteral("trace.csv")).message(),
        QStringLiteral("tarnwell: unexpected argument 'trace.csv'\nTry 'tarnwell --help' for the options it takes.\n"));
}

TEST(CommandLine, HelpNamesEveryOptionItTakesAndVersionTheProgram)
{
    const QString help = parsed(QStringLiteral("--help")).message();
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: tarnwell [options]\n")));
    // A trailing space or comma keeps each entry from matching a longer one: '-platform ' is not
    // found inside '-platformtheme', nor '-style ' inside '-stylesheet'.
    for (const char* option : { "--demo", "--help", "--help-all", "-h,", "-v,", "--version", "-platform ",
             "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry", "-qwindowicon", "-qwindowtitle",
             "-reverse", "-session", "-display", "-geometry", "-style ", "-stylesheet", "-widgetcount",
             "-qmljsdebugger", "--log FILE", "--replace", "--start MHZ --stop MHZ", "-?" })
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    // The version line takes the main bundle's short version; value() throws if it is unset.
    EXPECT_EQ(parsed(QStringLiteral("--version")).message(),
        QStringLiteral("Tarnwell %1\n").arg(BundleInfo::main().shortVersion.value()));
}

// The manual page and --help name the same environment variables and exit statuses.
TEST(CommandLine, HelpNamesEveryVariableAndExitStatusTheManualPageNames)
{
    // The manual page template in the source tree, located through TARNWELL_SOURCE_DIR.
    QFile page(qEnvironmentVariable("TARNWELL_SOURCE_DIR") + QStringLiteral("/dist/tarnwell.1.in"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
    const QString manual = QString::fromUtf8(page.readAll());
    // The text from a '.SH' heading up to the next '.SH' line, or empty when the heading is
    // missing.
    const auto section = [&](const QString& name) {
        const qsizetype start = manual.indexOf(QStringLiteral(".SH ") + name);
        return start < 0 ? QString() : manual.mid(start, manual.indexOf(QStringLiteral("\n.SH "), start + 1) - start);
    };
    const QString help = parsed(QStringLiteral("--help")).message();
    QStringList variables;
    // Upper-case names holding an underscore, plus DISPLAY and LANG, which have none.
    static const QRegularExpression variable(QStringLiteral("\\b[A-Z][A-Z0-9]*_[A-Z0-9_]+\\b|\\b(DISPLAY|LANG)\\b"));
    for (auto match = variable.globalMatch(section(QStringLiteral("ENVIRONMENT"))); match.hasNext();)
        variables.append(match.next().captured());
    // At least five, so a renamed or empty section cannot pass with nothing to check.
    EXPECT_GE(variables.size(), 5) << section(QStringLiteral("ENVIRONMENT")).toStdString();
    for (const QString& name : variables)
        EXPECT_TRUE(help.contains(name)) << name.toStdString();
    QStringList statuses;
    // Each status is a '.TP' line followed by '.B' and the number.
    static const QRegularExpression status(QStringLiteral("\\n\\.TP\\n\\.B ([0-9]+)\\n"));
    for (auto match = status.globalMatch(section(QStringLiteral("EXIT STATUS"))); match.hasNext();)
        statuses.append(match.next().captured(1));
    EXPECT_EQ(statuses, QStringList({ "0", "1", "2" }));
    for (const QString& number : statuses)
        EXPECT_TRUE(help.contains(QStringLiteral("\n  %1  ").arg(number))) << number.toStdString();
}

// The wait for the analyzer that --help, the manual page and the README give is the logger's.
TEST(CommandLine, TheWaitForTheAnalyzerIsGivenAsTheLoggerKeepsIt)
{
    const QString source = qEnvironmentVariable("TARNWELL_SOURCE_DIR");
    const auto textOf = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(file.readAll());
    };
    const struct {
        const char* what;
        QString text;
    } texts[] = {
        { "--help", parsed(QStringLiteral("--help")).message() },
        { "manual page", textOf(source + QStringLiteral("/dist/tarnwell.1.in")) },
        { "README", textOf(source + QStringLiteral("/README.md")) },
    };
    // Every number followed by 'seconds', anywhere in the text.
    static const QRegularExpression seconds(QStringLiteral("\\b([0-9]+)\\s+seconds\\b"));
    for (const auto& t : texts) {
        SCOPED_TRACE(t.what);
        QStringList said;
        for (auto match = seconds.globalMatch(t.text); match.hasNext();)
            said.append(match.next().captured(1));
        // At least two such mentions in each text.
        EXPECT_GE(said.size(), 2);
        for (const QString& number : said)
            EXPECT_EQ(number.toLongLong(), AnalyzerWait::silence.count());
    }
}

} // namespace
