#pragma once

#include "reports/ReportWindowController.h"

#include <memory>

class SAChartManager;

// The report window of spectrum analysis: a snapshot of the mode's trace, waterfall, density,
// delta and threshold charts, taken once when the window opens, on the window's own chart views.
// Later scans never change it. Main thread only.
class SAReportWindowController : public ReportWindowController {
    Q_OBJECT
public:
    enum ChartTag : int { TraceTag = 0, WaterfallTag, DensityTag, DeltaTag, ThresholdTag };

    explicit SAReportWindowController(QWidget* mainWindow = nullptr, Dialogs* dialogs = nullptr);
    ~SAReportWindowController() override;

    // Builds the report's chart manager on this window's views and copies the live manager's
    // charts into it. Once, before the window is shown.
    void loadExistingChartData(const SAChartManager& live);

    chartkit::ChartView* traceChartView() const { return chartViews().at(TraceTag); }
    chartkit::ChartView* waterfallChartView() const { return chartViews().at(WaterfallTag); }
    chartkit::ChartView* densityChartView() const { return chartViews().at(DensityTag); }
    chartkit::ChartView* deltaChartView() const { return chartViews().at(DeltaTag); }
    chartkit::ChartView* thresholdChartView() const { return chartViews().at(ThresholdTag); }
    SAChartManager* saChartManager() const { return m_saChartManager.get(); }

private:
    std::unique_ptr<SAChartManager> m_saChartManager;
};
