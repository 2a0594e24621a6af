#include "shell/AppDelegate.h"
#include "shell/ApplicationIcon.h"
#include "shell/SystemServices.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const BundleInfo info = BundleInfo::main();
    QApplication::setApplicationName(info.bundleName.value_or(QStringLiteral("Tarnwell")));
    QApplication::setApplicationVersion(info.shortVersion.value_or(QString()));
    QApplication::setDesktopFileName(QStringLiteral("tarnwell"));
    QApplication::setWindowIcon(ApplicationIcon::icon());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Spectrum analyzer sweeps, monitoring and logging."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption demo(QStringLiteral("demo"),
        QStringLiteral("Run with the simulated analyzer instead of an attached one."));
    parser.addOption(demo);
    parser.process(app);

    AppDelegate delegate(parser.isSet(demo), SystemServices::make(&app));
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
