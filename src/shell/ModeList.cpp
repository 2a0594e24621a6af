/*
 * Holds the application's fixed list of modes and derives the switcher's labels from it: all()
 * builds the entries once, and titles() reads each entry's title in that same order.
 */
#include "shell/ModeList.h"

#include "monitoring/LoggingController.h"
#include "monitoring/MonBandChartManager.h"
#include "monitoring/MonBandsController.h"
#include "monitoring/MonFreqChartManager.h"
#include "monitoring/MonFreqsController.h"
#include "reports/MonBandReportWindowController.h"
#include "reports/MonFreqReportWindowController.h"
#include "reports/SAReportWindowController.h"
#include "spectrum/SAChartManager.h"
#include "spectrum/SpectrumAnalysisController.h"

// Each mode with its report window (whose chart manager the entry casts to, hence its header).
const std::vector<ModeEntry>& ModeList::all()
{
    // A function-local static, built on the first call and kept for the program's life, so every
    // caller shares one vector; the logging entry has no report window.
    static const std::vector<ModeEntry> modes {
        ModeEntry::of<SpectrumAnalysisController, SAReportWindowController>(),
        ModeEntry::of<MonFreqsController, MonFreqReportWindowController>(),
        ModeEntry::of<MonBandsController, MonBandReportWindowController>(),
        ModeEntry::of<LoggingController>(),
    };
    return modes;
}

QStringList ModeList::titles()
{
    QStringList titles;
    for (const ModeEntry& mode : all())
        titles.push_back(mode.title);
    return titles;
}
