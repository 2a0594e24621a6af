/*
 * Declares the monitored-bands report window, a MonitoredReportWindowController bound to
 * MonBandChartManager.
 */
#pragma once

#include "monitoring/MonBandChartManager.h"
#include "reports/MonitoredReportWindowController.h"

// The report window of the monitored-bands mode.
class MonBandReportWindowController : public MonitoredReportWindowController<MonBandChartManager> {
    Q_OBJECT
public:
    explicit MonBandReportWindowController(QWidget* mainWindow = nullptr, Dialogs* dialogs = nullptr);
    // Null until loadExistingChartData has built the copy.
    MonBandChartManager* mbChartManager() const { return chartManager(); }
};
