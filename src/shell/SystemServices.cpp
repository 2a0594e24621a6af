#include "shell/SystemServices.h"

#include "device/DemoCommunicator.h"
#include "device/SerialCommunicator.h"
#include "monitoring/MonitoredListEditorSheets.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/PortEnumerator.h"
#include "platform/serial/PortWatcher.h"
#include "reports/ModeReportWindows.h"
#include "shell/ModeList.h"
#include "shell/Workspace.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// The system's ports through the shared enumerator; the watcher listens on the main thread, so
// removals arrive there.
class SystemPorts final : public AnalyzerPorts {
public:
    SystemPorts()
    {
        connect(&watcher_, &PortWatcher::portsConnected, this, &AnalyzerPorts::portsConnected);
        connect(&watcher_, &PortWatcher::portsDisconnected, this, &AnalyzerPorts::portsDisconnected);
    }

    void startWatching() override
    {
        if (!watcher_.isWatching())
            watcher_.start();
    }

    QList<SerialPortInfo> availablePorts() const override
    {
        const std::vector<SerialPortInfo> ports = PortEnumerator::shared()->availablePorts();
        return QList<SerialPortInfo>(ports.begin(), ports.end());
    }

private:
    PortWatcher watcher_;
};

} // namespace

ModeReportWindows& SystemServices::reportWindows()
{
    static ModeReportWindows windows(ModeList::all());
    return windows;
}

AnalyzerPorts* AnalyzerPorts::makeSystem(QObject* owner)
{
    auto* ports = new SystemPorts;
    ports->setParent(owner);
    return ports;
}

ParentViewController::Services SystemServices::make(QObject* owner)
{
    ParentViewController::Services services;
    services.ports = AnalyzerPorts::makeSystem(owner);
    services.makeDemoLink = [] { return std::make_shared<DemoCommunicator>(); };
    services.makeSerialLink
        = [](const SerialPortInfo& port) { return std::make_shared<SerialCommunicator>(port); };
    services.modes = ModeList::all();
    services.dialogs = &Dialogs::system();
    services.reportWindows = &reportWindows();
    services.workspace = &Workspace::system();
    services.editors = &MonitoredListEditorSheets::system();
    services.terminate = [](int status) {
        // exit() ends every running event loop; the posted repeat covers a call made before the
        // main loop runs, whose start would otherwise forget it.
        QCoreApplication::exit(status);
        QTimer::singleShot(0, qApp, [status] { QCoreApplication::exit(status); });
    };
    return services;
}
