#include "shell/ModeList.h"

#include "monitoring/LoggingController.h"
#include "monitoring/MonBandsController.h"
#include "monitoring/MonFreqsController.h"
#include "spectrum/SpectrumAnalysisController.h"

const std::vector<ModeEntry>& ModeList::all()
{
    static const std::vector<ModeEntry> modes {
        ModeEntry::of<SpectrumAnalysisController>(),
        ModeEntry::of<MonFreqsController>(),
        ModeEntry::of<MonBandsController>(),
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
