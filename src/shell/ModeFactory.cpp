#include "shell/ModeFactory.h"

#include "monitoring/MonBandsController.h"
#include "monitoring/MonFreqsController.h"
#include "monitoring/PlaceholderModeController.h"
#include "spectrum/SpectrumAnalysisController.h"

#include <QCoreApplication>

ChildViewController* ModeFactory::createMode(ModeKind kind)
{
    switch (kind) {
    case ModeKind::spectrumAnalysis:
        return new SpectrumAnalysisController;
    case ModeKind::monitoredFrequencies:
        return new MonFreqsController;
    case ModeKind::monitoredBands:
        return new MonBandsController;
    case ModeKind::logging:
        return new PlaceholderModeController(QCoreApplication::translate("ModeFactory", "Logging"));
    }
    return nullptr;
}
