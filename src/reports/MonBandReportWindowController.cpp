/*
 * Gives the monitored-bands report window its title and an object name to find it by.
 */
#include "reports/MonBandReportWindowController.h"

MonBandReportWindowController::MonBandReportWindowController(QWidget* mainWindow, Dialogs* dialogs)
    : MonitoredReportWindowController(mainWindow, dialogs, tr("Monitored Bands Report"))
{
    setObjectName(QStringLiteral("MonBandReportWindowController"));
}
