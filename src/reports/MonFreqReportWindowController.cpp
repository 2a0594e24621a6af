/*
 * Gives the monitored-frequencies report window its title and an object name to find it by.
 */
#include "reports/MonFreqReportWindowController.h"

MonFreqReportWindowController::MonFreqReportWindowController(QWidget* mainWindow, Dialogs* dialogs)
    : MonitoredReportWindowController(mainWindow, dialogs, tr("Monitored Frequencies Report"))
{
    setObjectName(QStringLiteral("MonFreqReportWindowController"));
}
