/*
 * Declares the monitored-frequencies report window, a MonitoredReportWindowController bound to
 * MonFreqChartManager.
 */
#pragma once

#include "monitoring/MonFreqChartManager.h"
#include "reports/MonitoredReportWindowController.h"

// The report window of the monitored-frequencies mode.
class MonFreqReportWindowController : public MonitoredReportWindowController<MonFreqChartManager> {
    Q_OBJECT
public:
    explicit MonFreqReportWindowController(QWidget* mainWindow = nullptr, Dialogs* dialogs = nullptr);
    // Null until loadExistingChartData has built the copy.
    MonFreqChartManager* mfChartManager() const { return chartManager(); }
};
