#pragma once

#include "reports/MonitoredChartsCopy.h"
#include "reports/ReportWindowController.h"

#include <memory>

// The report window of a monitoring mode: a snapshot of the mode's column chart (the bar chart)
// and its monitored waterfall, taken once when the window opens, on the window's own chart
// views. Later scans never change it. Main thread only.
template <class Manager> class MonitoredReportWindowController : public ReportWindowController {
public:
    enum ChartTag : int { BarTag = 0, WaterfallTag = 1 };

    // Builds the report's chart manager on this window's views and copies the live manager's
    // charts into it. Once, before the window is shown.
    void loadExistingChartData(const Manager& live)
    {
        m_chartManager = MonitoredChartsCopy::make(live, barChartView(), waterfallChartView());
    }

    chartkit::ChartView* barChartView() const { return chartViews().at(BarTag); }
    chartkit::ChartView* waterfallChartView() const { return chartViews().at(WaterfallTag); }
    Manager* chartManager() const { return m_chartManager.get(); }

protected:
    MonitoredReportWindowController(QWidget* mainWindow, Dialogs* dialogs, const QString& title)
        : ReportWindowController(mainWindow, dialogs, title)
    {
        // Side by side: each chart about as high as it is wide, so that its page, which prints it
        // turned along the sheet's long side, shows it large enough to read.
        addChart(tr("Bar Chart"), 0, 0);
        addChart(tr("Waterfall"), 0, 1);
    }

private:
    std::unique_ptr<Manager> m_chartManager;
};
