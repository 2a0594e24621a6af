#include "unattended/UnattendedRun.h"

#include "device/DemoCommunicator.h"
#include "device/SerialCommunicator.h"
#include "modes/DefaultStartStop.h"
#include "settings/MHzConversion.h"
#include "settings/UserDefaultsManager.h"
#include "shell/BundleInfo.h"
#include "shell/AnalyzerPorts.h"
#include "unattended/SignalPipe.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>

int UnattendedRun::exec(int& argc, char** argv, const UnattendedLogger::Request& request)
{
    // Refused before anything exists, so that nothing is created.
    if (const QString refused = UnattendedLogger::refusal(request.path); !refused.isEmpty()) {
        LogStatus(stderr, false).line(refused);
        return UnattendedLogger::refusedStatus;
    }
    QCoreApplication app(argc, argv);
    const BundleInfo info = BundleInfo::main();
    QCoreApplication::setApplicationName(info.bundleName.value_or(QStringLiteral("Tarnwell")));
    QCoreApplication::setApplicationVersion(info.shortVersion.value_or(QString()));
    // The stored spectrum range falls back on the bundled defaults, as in the window.
    UserDefaultsManager::sharedInstance().registerDefaultValues();

    LogStatus status(stderr, LogStatus::isTerminal(stderr));
    UnattendedLogger::Services services;
    if (!request.demo)
        services.ports = AnalyzerPorts::makeSystem(&app);
    services.makeDemoLink = [] { return std::make_shared<DemoCommunicator>(); };
    services.makeSerialLink
        = [](const SerialPortInfo& port) { return std::make_shared<SerialCommunicator>(port); };
    services.defaultStartStopPath = DefaultStartStop::bundledPath;
    UnattendedLogger logger(request, std::move(services), status);

    SignalPipe signalPipe({ SIGINT, SIGTERM });
    if (!signalPipe.isListening())
        status.line(signalPipe.failure());
    QObject::connect(&signalPipe, &SignalPipe::received, &logger,
        [&logger](int signalNumber) { logger.stop(QStringLiteral("Stopped by %1.").arg(SignalPipe::name(signalNumber))); });
    int exitStatus = UnattendedLogger::failedStatus;
    QObject::connect(&logger, &UnattendedLogger::finished, &app, [&exitStatus](int finishedStatus) {
        exitStatus = finishedStatus;
        QCoreApplication::exit(finishedStatus);
    });
    // Started from the loop, so that an end found at once reaches a running loop.
    QTimer::singleShot(0, &logger, [&logger] { logger.start(); });
    QCoreApplication::exec();
    return exitStatus;
}

std::optional<std::uint64_t> UnattendedRun::hzOf(const QString& mhz)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    if (!number.match(mhz).hasMatch())
        return std::nullopt;
    const std::uint64_t hz = MHzConversion::textToHz(QStringView(mhz));
    return hz > 0 ? std::optional(hz) : std::nullopt;
}

std::optional<int> UnattendedRun::runIfAsked(int& argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const bool asked = std::any_of(arguments.begin() + 1, arguments.end(), [](const QString& argument) {
        return argument == QLatin1String("--log") || argument == QLatin1String("--start")
            || argument == QLatin1String("--stop");
    });
    // --help is answered by the program's own help, which names these options.
    const bool help = std::any_of(arguments.begin() + 1, arguments.end(), [](const QString& argument) {
        return argument == QLatin1String("--help") || argument == QLatin1String("-h");
    });
    if (!asked || help)
        return std::nullopt;
    const auto refuse = [](const QString& what) {
        LogStatus(stderr, false).line(QStringLiteral("tarnwell: %1\nTry 'tarnwell --help' for the options it takes.").arg(what));
        return UnattendedLogger::refusedStatus;
    };
    UnattendedLogger::Request request;
    std::optional<QString> start, stop;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--demo")) {
            request.demo = true;
            continue;
        }
        QString* value = argument == QLatin1String("--log") ? &request.path
            : argument == QLatin1String("--start")          ? &start.emplace()
            : argument == QLatin1String("--stop")           ? &stop.emplace()
                                                            : nullptr;
        if (!value)
            return refuse(QStringLiteral("unknown option '%1'").arg(argument));
        if (i + 1 >= arguments.size())
            return refuse(QStringLiteral("option '%1' needs a value").arg(argument));
        *value = arguments[++i];
    }
    if (start.has_value() != stop.has_value())
        return refuse(QStringLiteral("--start and --stop go together"));
    if (start) {
        const auto startHz = hzOf(*start);
        const auto stopHz = hzOf(*stop);
        if (!startHz || !stopHz || *startHz >= *stopHz)
            return refuse(QStringLiteral("cannot read the range '%1' to '%2' MHz: two numbers in MHz, the start below the stop").arg(*start, *stop));
        request.rangeHz = LoggingRange::Range { *startHz, *stopHz };
    }
    return exec(argc, argv, request);
}

// The logger runs with no display: no widget header may reach it.
#ifdef QWIDGET_H
#error "the unattended logger includes a widget header"
#endif
