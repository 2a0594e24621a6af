/*
 * Assembles the application's real services into one ParentViewController::Services value: the
 * system ports, factories for demo and serial links, the modes, the shared dialog, workspace and
 * editor objects, and a terminate function.
 */
#include "shell/SystemServices.h"

#include "device/DemoCommunicator.h"
#include "device/SerialCommunicator.h"
#include "monitoring/MonitoredListEditorSheets.h"
#include "platform/dialogs/Dialogs.h"
#include "reports/ModeReportWindows.h"
#include "shell/ModeList.h"
#include "shell/Workspace.h"

#include <QCoreApplication>
#include <QTimer>

ModeReportWindows& SystemServices::reportWindows()
{
    // Built on the first call and shared by every later one.
    static ModeReportWindows windows(ModeList::all());
    return windows;
}

ParentViewController::Services SystemServices::make(QObject* owner)
{
    ParentViewController::Services services;
    services.ports = AnalyzerPorts::makeSystem(owner);
    // Each call makes a new link; the serial one is bound to the port passed in.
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
