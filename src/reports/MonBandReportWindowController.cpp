#include "reports/MonBandReportWindowController.h"

MonBandReportWindowController::MonBandReportWindowController(QWidget* mainWindow, ReportDialogs* dialogs)
    : MonitoredReportWindowController(mainWindow, dialogs, tr("Monitored Bands Report"))
{
    setObjectName(QStringLiteral("MonBandReportWindowController"));
}
