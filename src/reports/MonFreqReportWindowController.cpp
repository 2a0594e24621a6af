#include "reports/MonFreqReportWindowController.h"

MonFreqReportWindowController::MonFreqReportWindowController(QWidget* mainWindow, ReportDialogs* dialogs)
    : MonitoredReportWindowController(mainWindow, dialogs, tr("Monitored Frequencies Report"))
{
    setObjectName(QStringLiteral("MonFreqReportWindowController"));
}
