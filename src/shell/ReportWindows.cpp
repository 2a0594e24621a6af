/*
 * One shared instance, made on first use; opening a report does nothing.
 */
#include "shell/ReportWindows.h"

ReportWindows& ReportWindows::system()
{
    static ReportWindows windows;
    return windows;
}

void ReportWindows::openReportWindow(ModeKind, std::shared_ptr<ChartManager>, QWidget*) { }
