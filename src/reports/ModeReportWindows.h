#pragma once

#include "modes/ModeEntry.h"
#include "modes/ReportWindowFactory.h"
#include "reports/PDFReportWindowController.h"
#include "reports/ThumbnailsWindowController.h"

#include <QPointer>
#include <map>
#include <memory>
#include <vector>

class Dialogs;
class ReportWindowController;

// Opens the report windows of the modes ("Create Report...", each as its entry in `modes` makes
// it) and the two windows that gather the charts of several modes ("Combined Report...", "Chart
// Thumbnails..."): a new window with a fresh snapshot of the live charts each time, kept as the
// newest of its kind until the next one replaces it. A replaced window that is still shown stays open until the user closes it. The
// windows belong to the window they are placed on. Main thread.
class ModeReportWindows : public ReportWindowFactory {
public:
    ModeReportWindows(std::vector<ModeEntry> modes, Dialogs* dialogs = nullptr);
    ~ModeReportWindows() override;

    // Nothing for a mode not in the list, without a report window, without a chart manager, or
    // with a manager of another kind.
    void openReportWindow(std::type_index mode, std::shared_ptr<ChartManager> chartManager, QWidget* window) override;

    // Each window takes, of the managers of the listed modes that have a report window, the first
    // of each kind it shows (spectrum, monitored-frequency, monitored-band charts); the others are
    // not read.
    void openCombinedReport(const ChartManagers& managers, QWidget* window) override;
    void openChartThumbnails(const ChartManagers& managers, QWidget* window) override;

    // The newest report window of a mode; null before the first.
    ReportWindowController* reportWC(std::type_index mode) const;
    // The newest combined report and thumbnails window; null before the first.
    PDFReportWindowController* combinedReport() const { return m_combinedReport; }
    ThumbnailsWindowController* chartThumbnails() const { return m_chartThumbnails; }

private:
    // A new window of a kind that gathers several modes' charts, replacing the newest of its kind.
    template <class Window> void openGathering(QPointer<Window>& newest, const ChartManagers& managers, QWidget* window);
    // The managers among `managers` of the listed modes that have a report window, in list order.
    std::vector<std::shared_ptr<ChartManager>> reportCharts(const ChartManagers& managers) const;

    const std::vector<ModeEntry> m_modes;
    Dialogs* m_dialogs;
    std::map<std::type_index, QPointer<ReportWindowController>> m_reportWC;
    QPointer<PDFReportWindowController> m_combinedReport;
    QPointer<ThumbnailsWindowController> m_chartThumbnails;
};
