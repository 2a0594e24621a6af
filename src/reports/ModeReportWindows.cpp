/*
 * Keeps a QPointer to the newest window for each mode and for each of the two gathering windows,
 * creating a new window on every request and retiring the one it replaces. openReportWindow has
 * the mode's entry build its window. openGathering builds a combined or thumbnails window and
 * gives it the first spectrum, monitored-frequency and monitored-band managers found by
 * reportCharts. A QPointer turns null when its window is destroyed elsewhere, so retire and the
 * destructor act only on windows that still exist.
 */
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

// The first of `managers` of the kind a window copies; null when none is.
template <class Manager> const Manager* firstOf(const std::vector<std::shared_ptr<ChartManager>>& managers)
{
    // dynamic_cast matches managers by their actual type, so a manager of a derived kind matches
    // too.
    for (const std::shared_ptr<ChartManager>& manager : managers) {
        if (const auto* found = dynamic_cast<const Manager*>(manager.get()))
            return found;
    }
    return nullptr;
}

// A window replaced by a newer one of its kind: one still shown stays until the user closes it.
void retire(QWidget* replaced)
{
    if (!replaced)
        return;
    // A shown window deletes itself when closed; a hidden one is deleted on a later event loop
    // turn, not at once.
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
    // Only windows without a parent are deleted here; a window placed on another is deleted with
    // that window.
    for (const auto& [mode, report] : m_reportWC)
        if (report && !report->parent())
            delete report.data();
    if (m_combinedReport && !m_combinedReport->parent())
        delete m_combinedReport.data();
    if (m_chartThumbnails && !m_chartThumbnails->parent())
        delete m_chartThumbnails.data();
}

ReportWindowController* ModeReportWindows::reportWC(std::type_index mode) const
{
    const auto found = m_reportWC.find(mode);
    return found == m_reportWC.end() ? nullptr : found->second.data();
}

void ModeReportWindows::openReportWindow(std::type_index mode, std::shared_ptr<ChartManager> chartManager, QWidget* window)
{
    ASSERT_MAIN_THREAD();
    const auto entry
        = std::find_if(m_modes.begin(), m_modes.end(), [mode](const ModeEntry& listed) { return listed.type == mode; });
    // An unknown mode or one without a factory opens nothing and keeps its previous window.
    if (entry == m_modes.end() || !entry->makeReportWindow)
        return;
    // qobject_cast gives null when the factory returns nothing or another kind of widget; the slot
    // then keeps its previous window.
    auto* report = qobject_cast<ReportWindowController*>(entry->makeReportWindow(chartManager, window, m_dialogs));
    if (!report)
        return;
    // operator[] creates an empty slot for a mode's first window, and retire ignores that slot.
    auto& slot = m_reportWC[mode];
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
    const std::vector<std::shared_ptr<ChartManager>> charts = reportCharts(managers);
    // The new window is placed on `window`, which then owns it; with a null `window` it has no
    // parent and the destructor deletes it.
    auto* opened = new Window(m_dialogs, window);
    opened->loadExistingChartData(
        firstOf<SAChartManager>(charts), firstOf<MonFreqChartManager>(charts), firstOf<MonBandChartManager>(charts));
    // The old window is retired only after the new one is loaded, and the new one is shown only
    // once it is recorded as newest.
    retire(newest);
    newest = opened;
    opened->showWindow();
}

std::vector<std::shared_ptr<ChartManager>> ModeReportWindows::reportCharts(const ChartManagers& managers) const
{
    std::vector<std::shared_ptr<ChartManager>> charts;
    for (const ModeEntry& mode : m_modes) {
        // Walks m_modes rather than `managers`, so the result keeps the list's order, which
        // decides the manager firstOf picks when two share a kind.
        const auto found = managers.find(mode.type);
        if (mode.makeReportWindow && found != managers.end() && found->second)
            charts.push_back(found->second);
    }
    return charts;
}
