#include "settings/BundleInfo.h"
#include "settings/WriteSignals.h"
#include "shell/AppDelegate.h"
#include "shell/ApplicationIcon.h"
#include "shell/CommandLine.h"
#include "shell/DisplayGuard.h"
#include "shell/SystemServices.h"
#include "unattended/UnattendedRun.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <optional>

namespace {

int print(const QString& text, std::FILE* stream, int status)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    // A file-size limit or a reader that left must end a write with an error, never the program.
    WriteSignals::ignore();
    // Read before any GUI object exists: help, version and a log kept with no window need no
    // display.
    const CommandLine line = CommandLine::parse(argc, argv);
    switch (line.action()) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        return print(line.message(), stdout, 0);
    case CommandLine::Action::Refuse:
        return print(line.message(), stderr, CommandLine::usageExitStatus);
    case CommandLine::Action::Log:
        return UnattendedRun::exec(argc, argv, { line.logPath(), line.logRangeHz(), line.demo(), line.replace() });
    case CommandLine::Action::Run:
        break;
    }
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    if (!DisplayGuard::displayNamed(line.platform()))
        return print(DisplayGuard::noDisplayLine(program), stderr, DisplayGuard::exitStatus);

    std::optional<DisplayGuard> guard(std::in_place, program, line.platform());
    QApplication app(argc, argv); // takes Qt's own options out of the arguments
    guard.reset();
    const BundleInfo info = BundleInfo::main();
    QApplication::setApplicationName(info.bundleName.value_or(QStringLiteral("Tarnwell")));
    QApplication::setApplicationVersion(info.shortVersion.value_or(QString()));
    QApplication::setDesktopFileName(QStringLiteral("tarnwell"));
    QApplication::setWindowIcon(ApplicationIcon::icon());

    AppDelegate delegate(line.demo(), SystemServices::make(&app));
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
