#include "reports/SAReportWindowController.h"

#include "platform/dispatch/ThreadChecks.h"
#include "reports/SpectrumChartsCopy.h"
#include "spectrum/SAChartManager.h"

SAReportWindowController::SAReportWindowController(QWidget* mainWindow, Dialogs* dialogs)
    : ReportWindowController(mainWindow, dialogs, tr("Spectrum Analysis Report"))
{
    setObjectName(QStringLiteral("SAReportWindowController"));
    // Two rows of three columns: each chart about as wide as one and a half times its height, so
    // that a page, which prints it turned along the sheet's long side, shows it large enough to
    // read. The threshold chart's columns take two cells.
    addChart(tr("Trace"), 0, 0);
    addChart(tr("Waterfall"), 0, 1);
    addChart(tr("Density"), 0, 2);
    addChart(tr("Delta"), 1, 0);
    addChart(tr("Threshold"), 1, 1, 2);
}

SAReportWindowController::~SAReportWindowController() = default;

void SAReportWindowController::loadExistingChartData(const SAChartManager& live)
{
    ASSERT_MAIN_THREAD();
    m_saChartManager = SpectrumChartsCopy::make(
        live, traceChartView(), waterfallChartView(), densityChartView(), deltaChartView(), thresholdChartView());
}
