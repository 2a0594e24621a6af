#include "reports/ModeReportWindows.h"

#include "monitoring/MonBandChartManager.h"
#include "monitoring/MonFreqChartManager.h"
#include "platform/dispatch/ThreadChecks.h"
#include "reports/MonBandReportWindowController.h"
#include "reports/MonFreqReportWindowController.h"
#include "reports/PDFReportWindowController.h"
#include "reports/SAReportWindowController.h"
#include "reports/ThumbnailsWindowController.h"
#include "spectrum/SAChartManager.h"

#include <QCoreApplication>

namespace {

template <class Window, class Manager>
std::unique_ptr<ReportWindowController> makeReport(
    const std::shared_ptr<ChartManager>& chartManager, QWidget* window, Dialogs* dialogs)
{
    const auto live = std::dynamic_pointer_cast<Manager>(chartManager);
    if (!live)
        return nullptr;
    auto report = std::make_unique<Window>(window, dialogs);
    report->loadExistingChartData(*live);
    return report;
}

// The manager of a mode among `managers`, if it is of the kind the windows copy.
template <class Manager>
std::shared_ptr<Manager> managerOf(const ReportWindowFactory::ChartManagers& managers, ModeKind kind)
{
    return std::dynamic_pointer_cast<Manager>(managers.at(modeIndex(kind)));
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

ModeReportWindows::ModeReportWindows(Dialogs* dialogs)
    : m_dialogs(dialogs)
{
}

ModeReportWindows::~ModeReportWindows()
{
    // Windows placed on no window belong to this object; at exit the application has taken them.
    if (!QCoreApplication::instance())
        return;
    for (const auto& report : m_reportWC)
        if (report && !report->parent())
            delete report.data();
    if (m_combinedReport && !m_combinedReport->parent())
        delete m_combinedReport.data();
    if (m_chartThumbnails && !m_chartThumbnails->parent())
        delete m_chartThumbnails.data();
}

ModeReportWindows& ModeReportWindows::system()
{
    static ModeReportWindows windows;
    return windows;
}

ReportWindowController* ModeReportWindows::reportWC(ModeKind kind) const
{
    return m_reportWC.at(modeIndex(kind));
}

void ModeReportWindows::openReportWindow(ModeKind kind, std::shared_ptr<ChartManager> chartManager, QWidget* window)
{
    ASSERT_MAIN_THREAD();
    std::unique_ptr<ReportWindowController> report;
    switch (kind) {
    case ModeKind::spectrumAnalysis:
        report = makeReport<SAReportWindowController, SAChartManager>(chartManager, window, m_dialogs);
        break;
    case ModeKind::monitoredFrequencies:
        report = makeReport<MonFreqReportWindowController, MonFreqChartManager>(chartManager, window, m_dialogs);
        break;
    case ModeKind::monitoredBands:
        report = makeReport<MonBandReportWindowController, MonBandChartManager>(chartManager, window, m_dialogs);
        break;
    case ModeKind::logging:
        break;
    }
    if (!report)
        return;
    auto& slot = m_reportWC.at(modeIndex(kind));
    retire(slot);
    slot = report.release();
    slot->showWindow();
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
