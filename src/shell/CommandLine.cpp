/*
 * Turns the program's arguments into one CommandLine value that says which Action to take and
 * carries the settings read along the way. parse(QStringList) walks the arguments once. It takes
 * the program's own options by their exact spellings and checks every other dash argument against
 * the qtOptions table, by the way that option takes its value. The first argument it cannot take
 * ends the walk with Action::Refuse. After the walk, help wins over version, and the log options
 * are checked against each other; parse(argc, argv) then checks the log path once more in its raw
 * bytes.
 */
#include "shell/CommandLine.h"

#include "device/AnalyzerWait.h"
#include "settings/BundleInfo.h"
#include "settings/ExactName.h"
#include "settings/MHzConversion.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <array>

namespace {

// How an option in qtOptions takes its value; parse refuses any form the row does not allow, such
// as -platform=xcb for a Next option or a bare -qmljsdebugger for an Attached one.
enum class Value {
    None, // a switch
    Next, // the next argument is its value
    Attached, // only as -name=VALUE
    NextOrAttached, // either
};

// One row of qtOptions; name is compared with the argument after its one or two dashes and
// everything from the first '=' are removed.
struct Option {
    const char* name; // without dashes
    Value value;
};

// Qt's own options, in the forms Qt itself reads them (one dash or two). QApplication removes
// them from the arguments; they are listed so that they are not refused as unknown.
constexpr std::array qtOptions {
    Option { "platform", Value::Next },
    Option { "platformpluginpath", Value::Next },
    Option { "platformtheme", Value::Next },
    Option { "plugin", Value::Next },
    Option { "qwindowgeometry", Value::Next },
    Option { "qwindowicon", Value::Next },
    Option { "qwindowtitle", Value::Next },
    Option { "reverse", Value::None },
    Option { "session", Value::Next },
    Option { "display", Value::Next },
    Option { "geometry", Value::Next },
    Option { "style", Value::NextOrAttached },
    Option { "stylesheet", Value::NextOrAttached },
    Option { "widgetcount", Value::None },
    Option { "qmljsdebugger", Value::Attached },
};

// The text of every refusal: the program name, what was wrong and a pointer to --help, ending in a
// newline as message() promises.
QString refusal(const QString& program, const QString& what)
{
    return QStringLiteral("%1: %2\nTry '%1 --help' for the options it takes.\n").arg(program, what);
}

} // namespace

// One entry per argv element in the same order, so an index into the list is also an index into
// argv; parse(argc, argv) relies on this for logPathArgument_.
QStringList CommandLine::arguments(int argc, const char* const* argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list.append(QString::fromLocal8Bit(argv[i]));
    return list;
}

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine line;
    // Only the file name of the first argument is shown, so "/usr/bin/x --bogus" is refused as "x:
    // unknown option '--bogus'"; a built-in name is used when the list is empty.
    const QString program = arguments.isEmpty() ? QStringLiteral("tarnwell") : QFileInfo(arguments.first()).fileName();
    // Each refusal sets the action and message on line and returns a copy of it, so the caller
    // sees only the first problem met.
    const auto refuse = [&](const QString& what) {
        line.action_ = Action::Refuse;
        line.message_ = refusal(program, what);
        return line;
    };
    bool help = false;
    bool version = false;
    bool log = false;
    std::optional<QString> start, stop;
    // Index 0 is the program itself. A refusal inside the loop returns at once, so "--help
    // --bogus" is refused rather than printing the help.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // These spellings are matched exactly; a one-dash form such as -help is not among them,
        // falls through to the table lookup and is refused there as unknown.
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help") || argument == QLatin1String("-?")
            || argument == QLatin1String("--help-all")) {
            help = true;
            continue;
        }
        if (argument == QLatin1String("-v") || argument == QLatin1String("--version")) {
            version = true;
            continue;
        }
        if (argument == QLatin1String("--demo")) {
            line.demo_ = true;
            continue;
        }
        if (argument == QLatin1String("--replace")) {
            line.replace_ = true;
            continue;
        }
        // The log's options and their values.
        QString* logValue = argument == QLatin1String("--log") ? &line.logPath_
            : argument == QLatin1String("--start")             ? &start.emplace()
            : argument == QLatin1String("--stop")              ? &stop.emplace()
                                                               : nullptr;
        // logValue points at the member or optional that receives the next argument; emplace runs
        // only in the branch chosen, so --stop alone leaves start empty. A repeated option keeps
        // its last value.
        if (logValue) {
            if (i + 1 >= arguments.size())
                return refuse(QStringLiteral("option '%1' needs a value").arg(argument));
            *logValue = arguments[++i];
            // i has just been advanced, so logPathArgument_ is the index of the path itself, not
            // of --log.
            if (logValue == &line.logPath_)
                line.logPathArgument_ = i;
            // Only --log turns on logging; --start or --replace without it reaches the "No log
            // file given" refusal below.
            log = log || argument == QLatin1String("--log");
            continue;
        }
        // Whatever is left must be a Qt option: a word without a dash, or "-" alone, is refused
        // here.
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2)
            return refuse(QStringLiteral("unexpected argument '%1'").arg(argument));

        // One dash or two are stripped alike, so -style and --style match the same row; "--" alone
        // leaves an empty name, which no row has.
        const QString bare = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = bare.indexOf(QLatin1Char('='));
        // For "-style=fusion", bare is "style=fusion", equals is 5 and name is "style".
        const QString name = equals < 0 ? bare : bare.left(equals);
        const auto known = std::find_if(qtOptions.begin(), qtOptions.end(),
            [&](const Option& option) { return name == QLatin1String(option.name); });
        if (known == qtOptions.end())
            return refuse(QStringLiteral("unknown option '%1'").arg(argument));
        const bool attached = equals >= 0;
        const bool takesNext = known->value == Value::Next || known->value == Value::NextOrAttached;
        const bool takesAttached = known->value == Value::Attached || known->value == Value::NextOrAttached;
        // Refuses a value form the row does not allow, before any value is read.
        if (attached && !takesAttached)
            return refuse(QStringLiteral("option '-%1' takes no '='; give its value as the next argument").arg(name));
        if (!attached && known->value == Value::Attached)
            return refuse(QStringLiteral("option '-%1' needs a value, as -%1=VALUE").arg(name));
        // For "-style=fusion" this gives "fusion". With no '=', equals is -1 and mid(0) gives the
        // whole bare text. That text is replaced below for options that take the next argument,
        // and otherwise it is kept only for -platform, which always takes the next.
        QString value = bare.mid(equals + 1);
        // A value-taking option as the last argument is refused, not left without a value.
        if (!attached && takesNext) {
            if (i + 1 >= arguments.size())
                return refuse(QStringLiteral("option '%1' needs a value").arg(argument));
            value = arguments[++i];
        }
        // Only -platform is kept, a later one replacing an earlier one; the other Qt options are
        // checked and then left for QApplication.
        if (name == QLatin1String("platform"))
            line.platform_ = value;
    }
    // Help wins over version, and both win over a log. Neither runs the range and path checks
    // below, so "--help --start 5" prints the help.
    if (help) {
        line.action_ = Action::Help;
        line.message_ = helpText(program);
        return line;
    }
    if (version) {
        line.action_ = Action::Version;
        line.message_ = versionText();
        return line;
    }
    // --start and --stop must come as a pair; either alone is refused here.
    if (start.has_value() != stop.has_value())
        return refuse(QStringLiteral("--start and --stop go together"));
    if (start) {
        const auto startHz = hzOf(*start);
        const auto stopHz = hzOf(*stop);
        // Both must read as numbers above zero and the start must be strictly below the stop, so
        // "--start 100 --stop 100" and "--start 108 --stop 88" are refused alike.
        if (!startHz || !stopHz || *startHz >= *stopHz)
            return refuse(QStringLiteral("cannot read the range '%1' to '%2' MHz: two numbers in MHz, the start below the stop")
                              .arg(*start, *stop));
        line.logRangeHz_ = std::pair(*startHz, *stopHz);
    }
    // --start, --replace and --log all need a non-empty log path, so a range without --log, or
    // --log "", ends here.
    if ((start || line.replace_ || log) && line.logPath_.isEmpty())
        return refuse(QStringLiteral("No log file given."));
    // Without --log the action stays Run, even when --demo or -platform was given.
    if (log)
        line.action_ = Action::Log;
    return line;
}

CommandLine CommandLine::parse(int argc, const char* const* argv)
{
    CommandLine line = parse(arguments(argc, argv));
    // The raw-byte check is made only for a Log action whose recorded index lies inside argv; any
    // other result passes through unchanged.
    if (line.action_ != Action::Log || line.logPathArgument_ < 0 || line.logPathArgument_ >= argc)
        return line;
    const QByteArray path(argv[line.logPathArgument_]);
    // The bytes taken from argv are checked, not the decoded text. A non-empty refusal replaces
    // the action and the message, and the path in the message is shown through ExactName::shown.
    if (const QString refused = ExactName::refusal(path); !refused.isEmpty()) {
        line.action_ = Action::Refuse;
        line.message_ = QStringLiteral("Cannot log to %1: %2\n").arg(ExactName::shown(path), refused);
    }
    return line;
}

std::optional<std::uint64_t> CommandLine::hzOf(const QString& mhz)
{
    // The pattern accepts "88" and "88.5" but not ".5", "88.", "1e3" or a sign, so the conversion
    // below sees only plain decimals.
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    if (!number.match(mhz).hasMatch())
        return std::nullopt;
    const std::uint64_t hz = MHzConversion::textToHz(QStringView(mhz));
    // A conversion that gives 0 is reported as none, the same as text the pattern refuses.
    return hz > 0 ? std::optional(hz) : std::nullopt;
}

QString CommandLine::versionText()
{
    const BundleInfo info = BundleInfo::main();
    // A missing bundle name falls back to a built-in one and a missing version to empty text, so
    // the line always ends in a newline.
    return QStringLiteral("%1 %2\n").arg(info.bundleName.value_or(QStringLiteral("Tarnwell")),
        info.shortVersion.value_or(QString()));
}

QString CommandLine::helpText(const QString& program)
{
    // %1 is the program name. %2, used twice, is filled from AnalyzerWait::silence. The Qt option
    // lines describe the rows of qtOptions and the value forms each one accepts.
    return QStringLiteral(
        "Usage: %1 [options]\n"
        "       %1 --log FILE [--replace] [--start MHZ --stop MHZ] [--demo]\n"
        "Spectrum analyzer sweeps, monitoring and logging.\n"
        "\n"
        "Options:\n"
        "  --demo                      Run with the simulated analyzer instead of an attached one.\n"
        "  --log FILE                  Keep a scan log in FILE with no window and no display, until\n"
        "                              SIGINT, SIGTERM or SIGHUP (one ignored when started, as by\n"
        "                              nohup, stays ignored). FILE must not exist yet. The analyzer\n"
        "                              has %2 seconds to answer, and as long for each sweep.\n"
        "  --replace                   With --log: start FILE afresh if it exists.\n"
        "  --start MHZ --stop MHZ      With --log: the range to log (else the stored spectrum range).\n"
        "  -h, -?, --help, --help-all  Print this help and exit.\n"
        "  -v, --version               Print the version and exit.\n"
        "\n"
        "Qt options (with one dash or two; see the QApplication documentation):\n"
        "  -platform NAME[:OPTIONS]    Platform plugin: xcb, wayland, offscreen, ...\n"
        "  -platformpluginpath PATH    Folder of the platform plugins.\n"
        "  -platformtheme NAME         Platform theme.\n"
        "  -plugin NAME                Extra plugin to load; may be given more than once.\n"
        "  -qwindowgeometry GEOMETRY   Main window geometry, as 1200x800+50+50.\n"
        "  -qwindowicon ICON           Default window icon.\n"
        "  -qwindowtitle TITLE         Title of the first window.\n"
        "  -reverse                    Lay out right to left.\n"
        "  -session SESSION            Restore an earlier session.\n"
        "  -display DISPLAY            X display to use (X11 only).\n"
        "  -geometry GEOMETRY          As -qwindowgeometry (X11 only).\n"
        "  -style STYLE                Widget style (also -style=STYLE).\n"
        "  -stylesheet FILE            Style sheet (also -stylesheet=FILE).\n"
        "  -widgetcount                Print the number of widgets left at exit.\n"
        "  -qmljsdebugger=VALUE        QML/JS debugger port, as port:1234[,block].\n"
        "\n"
        "Environment:\n"
        "  TARNWELL_ALERTS_ON_STDERR   Set, and not empty or 0: alerts print on standard error\n"
        "                              instead of waiting for OK.\n"
        "  TARNWELL_EXTRA_PORT         A serial device to offer as the analyzer, such as a\n"
        "                              pseudo-terminal.\n"
        "  LC_ALL, LC_PAPER, LANG      The first one set chooses the paper of reports: US Letter\n"
        "                              for the country codes US and CA, A4 otherwise.\n"
        "  DISPLAY, WAYLAND_DISPLAY    The display to open.\n"
        "  QT_QPA_PLATFORM             The platform plugin; QT_QPA_PLATFORM=offscreen runs the\n"
        "                              window without a display.\n"
        "  XDG_CONFIG_HOME, XDG_DATA_HOME\n"
        "                              Where the settings and the error log are kept, in place of\n"
        "                              ~/.config and ~/.local/share.\n"
        "\n"
        "Exit status:\n"
        "  0  Quit; the help or the version printed; a log stopped by SIGINT, SIGTERM or SIGHUP\n"
        "     with every row written.\n"
        "  1  No display could be opened, no analyzer was found, it did not answer or sweep within\n"
        "     %2 seconds or it was unplugged, or the log could not be written (a full disk, its file\n"
        "     moved or replaced).\n"
        "  2  A command line that cannot be followed, a range the analyzer cannot scan, or a log\n"
        "     that cannot be kept at its path: a missing or read-only folder, no permission, a\n"
        "     name too long or not UTF-8, not a regular file, an existing file without --replace,\n"
        "     or a file another log is writing.\n")
        .arg(program, QString::number(AnalyzerWait::silence.count()));
}
