#include "reports/ModeReportWindows.h"

#include "monitoring/MonBandChartManager.h"
#include "monitoring/MonFreqChartManager.h"
#include "platform/dispatch/ThreadChecks.h"
#include "reports/PDFReportWindowController.h"
#include "reports/ReportWindowController.h"
#include "reports/ThumbnailsWindowController.h"
#include "spectrum/SAChartManager.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// The manager of a mode among `managers`, if it is of the kind the windows copy.
template <class Manager>
std::shared_ptr<Manager> managerOf(const ReportWindowFactory::ChartManagers& managers, ModeKind kind)
{
    const auto found = managers.find(kind);
    return found == managers.end() ? nullptr : std::dynamic_pointer_cast<Manager>(found->second);
}

// A window replaced by a newer one of its kind: one still shown stays until the user closes it.
void retire(QWidget* replaced)
{
    if (!replaced)
        return;
    if (replaced->isVisible())
        replaced->setAttribute(Qt::WA_DeleteOnClose);
    else
        replaced->deleteLater();
}

} // namespace

ModeReportWindows::ModeReportWindows(std::vector<ModeEntry> modes, Dialogs* dialogs)
    : m_modes(std::move(modes))
    , m_dialogs(dialogs)
{
}

ModeReportWindows::~ModeReportWindows()
{
    // Windows placed on no window belong to this object; at exit the application has taken them.
    if (!QCoreApplication::instance())
        return;
    for (const auto& [kind, report] : m_reportWC)
        if (report && !report->parent())
            delete report.data();
    if (m_combinedReport && !m_combinedReport->parent())
        delete m_combinedReport.data();
    if (m_chartThumbnails && !m_chartThumbnails->parent())
        delete m_chartThumbnails.data();
}

ReportWindowController* ModeReportWindows::reportWC(ModeKind kind) const
{
    const auto found = m_reportWC.find(kind);
    return found == m_reportWC.end() ? nullptr : found->second.data();
}

void ModeReportWindows::openReportWindow(ModeKind kind, std::shared_ptr<ChartManager> chartManager, QWidget* window)
{
    ASSERT_MAIN_THREAD();
    const auto entry
        = std::find_if(m_modes.begin(), m_modes.end(), [kind](const ModeEntry& mode) { return mode.kind == kind; });
    if (entry == m_modes.end() || !entry->makeReportWindow)
        return;
    auto* report = qobject_cast<ReportWindowController*>(entry->makeReportWindow(chartManager, window, m_dialogs));
    if (!report)
        return;
    auto& slot = m_reportWC[kind];
    retire(slot);
    slot = report;
}

void ModeReportWindows::openCombinedReport(const ChartManagers& managers, QWidget* window)
{
    openGathering(m_combinedReport, managers, window);
}

void ModeReportWindows::openChartThumbnails(const ChartManagers& managers, QWidget* window)
{
    openGathering(m_chartThumbnails, managers, window);
}

template <class Window>
void ModeReportWindows::openGathering(QPointer<Window>& newest, const ChartManagers& managers, QWidget* window)
{
    ASSERT_MAIN_THREAD();
    auto* opened = new Window(m_dialogs, window);
    opened->loadExistingChartData(managerOf<SAChartManager>(managers, ModeKind::spectrumAnalysis).get(),
        managerOf<MonFreqChartManager>(managers, ModeKind::monitoredFrequencies).get(),
        managerOf<MonBandChartManager>(managers, ModeKind::monitoredBands).get());
    retire(newest);
    newest = opened;
    opened->showWindow();
}
