#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>

// What the program is asked to do, read from its arguments before any GUI object exists, so that
// --help, --version and a log kept with no window work without a display. The one parser of the
// program: the window and the unattended logger take what it read. Qt's own options (-platform,
// -style, …) are checked here and left in the arguments for QApplication, which takes them out
// itself.
//
// To add an option: a row in the option table of CommandLine.cpp, a line of the help text, and
// the member it sets.
class CommandLine {
public:
    enum class Action {
        Run, // start the window
        Log, // keep the log at logPath() with no window
        Help, // print message() on standard output, exit 0
        Version, // print message() on standard output, exit 0
        Refuse, // print message() on standard error, exit usageExitStatus
    };

    // Exit status of a command line that cannot be followed.
    static constexpr int usageExitStatus = 2;

    // `arguments` as the program got them, its own name first.
    static CommandLine parse(const QStringList& arguments);
    // As parse(arguments(argc, argv)); a log path whose bytes are not UTF-8 is refused, since its
    // text would name another file.
    static CommandLine parse(int argc, const char* const* argv);
    // The program's arguments as text, read in the locale's encoding as Qt reads them.
    static QStringList arguments(int argc, const char* const* argv);

    Action action() const { return action_; }
    // The text to print for Help, Version and Refuse, ending in a newline.
    const QString& message() const { return message_; }

    // --demo: the simulated analyzer in place of an attached one.
    bool demo() const { return demo_; }
    // The value of -platform: Qt's platform plugin, chosen over QT_QPA_PLATFORM. Empty if not given.
    const QString& platform() const { return platform_; }

    // --log FILE.
    const QString& logPath() const { return logPath_; }
    // --start MHZ --stop MHZ, in hertz; none: the logging mode's own range.
    const std::optional<std::pair<std::uint64_t, std::uint64_t>>& logRangeHz() const { return logRangeHz_; }
    // --replace: an existing log file may be started afresh.
    bool replace() const { return replace_; }

    static QString helpText(const QString& program);
    static QString versionText();
    // A frequency in MHz as given on the command line (digits, a point and digits); none when it
    // cannot be read or is 0.
    static std::optional<std::uint64_t> hzOf(const QString& mhz);

private:
    Action action_ = Action::Run;
    QString message_;
    bool demo_ = false;
    QString platform_;
    QString logPath_;
    qsizetype logPathArgument_ = -1; // where logPath_ was read
    std::optional<std::pair<std::uint64_t, std::uint64_t>> logRangeHz_;
    bool replace_ = false;
};
