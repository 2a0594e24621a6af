#include "unattended/UnattendedRun.h"

#include "device/AnalyzerPorts.h"
#include "device/DemoCommunicator.h"
#include "device/SerialCommunicator.h"
#include "modes/DefaultStartStop.h"
#include "settings/BundleInfo.h"
#include "settings/UserDefaultsManager.h"
#include "unattended/SignalPipe.h"

#include <QCoreApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>

int UnattendedRun::exec(int& argc, char** argv, const UnattendedLogger::Request& request)
{
    // Refused before anything exists, so that nothing is created.
    if (const QString refused = UnattendedLogger::refusal(request.path, request.replace); !refused.isEmpty()) {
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
    services.makeSerialLink = [](const SerialPortInfo& port) {
        auto link = std::make_shared<SerialCommunicator>(port);
        // Counted and said once a second by the logger, not a line per sweep.
        link->setFaultySweepLines(false);
        return link;
    };
    services.defaultStartStopPath = DefaultStartStop::bundledPath;
    UnattendedLogger logger(request, std::move(services), status);

    SignalPipe signalPipe({ SIGINT, SIGTERM, SIGHUP });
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

// The logger runs with no display: no widget header may reach it.
#ifdef QWIDGET_H
#error "the unattended logger includes a widget header"
#endif
