#include "shell/BundleInfo.h"
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

CommandLine parsed(const QString& arguments)
{
    QStringList list { QStringLiteral("/usr/bin/tarnwell") };
    if (!arguments.isEmpty())
        list += arguments.split(QLatin1Char(' '));
    return CommandLine::parse(list);
}

struct Case {
    const char* arguments;
    Action action;
    bool demo;
    const char* platform;
};

TEST(CommandLine, TellsWhatToDoAndSetsQtsOwnOptionsAside)
{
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CommandLine line = parsed(QString::fromLatin1(c.arguments));
        EXPECT_EQ(line.action(), c.action);
        if (c.action != Action::Refuse) {
            EXPECT_EQ(line.demo(), c.demo);
            EXPECT_EQ(line.platform(), QString::fromLatin1(c.platform));
        }
    }
}

TEST(CommandLine, RefusalNamesTheArgumentAndPointsToTheHelp)
{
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
    for (const char* option : { "--demo", "--help", "--help-all", "-h,", "-v,", "--version", "-platform ",
             "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry", "-qwindowicon", "-qwindowtitle",
             "-reverse", "-session", "-display", "-geometry", "-style ", "-stylesheet", "-widgetcount",
             "-qmljsdebugger", "TARNWELL_ALERTS_ON_STDERR", "TARNWELL_EXTRA_PORT", "QT_QPA_PLATFORM=offscreen" })
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    EXPECT_EQ(parsed(QStringLiteral("--version")).message(),
        QStringLiteral("Tarnwell %1\n").arg(BundleInfo::main().shortVersion.value()));
}

} // namespace
