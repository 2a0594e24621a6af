#pragma once

#include "shell/ParentViewController.h"

class ModeReportWindows;

// The real services of the application: the system's serial ports, the device links, the modes,
// dialogs, desktop services and the way to end the application.
class SystemServices {
public:
    // The port watcher belongs to `owner`.
    static ParentViewController::Services make(QObject* owner);
    // The report windows of the application's modes.
    static ModeReportWindows& reportWindows();
};
