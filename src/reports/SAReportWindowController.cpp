#include "reports/SAReportWindowController.h"

#include "platform/dispatch/ThreadChecks.h"
#include "reports/SpectrumChartsCopy.h"
#include "spectrum/SAChartManager.h"

SAReportWindowController::SAReportWindowController(QWidget* mainWindow, Dialogs* dialogs)
    : ReportWindowController(mainWindow, dialogs, tr("Spectrum Analysis Report"))
{
    setObjectName(QStringLiteral("SAReportWindowController"));
    addChart(tr("Trace"), 0, 0);
    addChart(tr("Waterfall"), 0, 1);
    addChart(tr("Density"), 1, 0);
    addChart(tr("Delta"), 1, 1);
    addChart(tr("Threshold"), 2, 0, 2);
}

SAReportWindowController::~SAReportWindowController() = default;

void SAReportWindowController::loadExistingChartData(const SAChartManager& live)
{
    ASSERT_MAIN_THREAD();
    m_saChartManager = SpectrumChartsCopy::make(
        live, traceChartView(), waterfallChartView(), densityChartView(), deltaChartView(), thresholdChartView());
}
