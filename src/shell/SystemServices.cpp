#include "shell/SystemServices.h"

#include "shell/ModeFactory.h"
#include "shell/ShellDialogs.h"
#include "shell/Workspace.h"

#include <QCoreApplication>
#include <QSerialPortInfo>
#include <QTimer>

namespace {

class SystemPorts final : public AnalyzerPorts {
public:
    QList<Port> availablePorts() const override
    {
        QList<Port> ports;
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
            Port port { info.systemLocation(), std::nullopt };
            if (info.hasVendorIdentifier())
                port.vendorID = info.vendorIdentifier();
            ports.append(port);
        }
        return ports;
    }
};

} // namespace

ParentViewController::Services SystemServices::make()
{
    static SystemPorts ports;
    ParentViewController::Services services;
    services.ports = &ports;
    services.makeMode = &ModeFactory::createMode;
    services.dialogs = &ShellDialogs::system();
    services.workspace = &Workspace::system();
    services.terminate = [](int status) {
        // exit() ends every running event loop; the posted repeat covers a call made before the
        // main loop runs, whose start would otherwise forget it.
        QCoreApplication::exit(status);
        QTimer::singleShot(0, qApp, [status] { QCoreApplication::exit(status); });
    };
    return services;
}
