#include "reports/ModeReportWindows.h"

#include "monitoring/MonBandChartManager.h"
#include "monitoring/MonFreqChartManager.h"
#include "platform/dispatch/ThreadChecks.h"
#include "reports/MonBandReportWindowController.h"
#include "reports/MonFreqReportWindowController.h"
#include "reports/SAReportWindowController.h"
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
    if (ReportWindowController* replaced = slot) {
        if (replaced->isVisible())
            replaced->setAttribute(Qt::WA_DeleteOnClose);
        else
            replaced->deleteLater();
    }
    slot = report.release();
    slot->showWindow();
}
