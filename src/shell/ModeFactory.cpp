#include "shell/ModeFactory.h"

#include "monitoring/PlaceholderModeController.h"
#include "spectrum/SpectrumAnalysisController.h"

#include <QCoreApplication>

ChildViewController* ModeFactory::createMode(ModeKind kind)
{
    switch (kind) {
    case ModeKind::spectrumAnalysis:
        return new SpectrumAnalysisController;
    case ModeKind::monitoredFrequencies:
        return new PlaceholderModeController(
            QCoreApplication::translate("ModeFactory", "Monitored Frequencies"));
    case ModeKind::monitoredBands:
        return new PlaceholderModeController(QCoreApplication::translate("ModeFactory", "Monitored Bands"));
    case ModeKind::logging:
        return new PlaceholderModeController(QCoreApplication::translate("ModeFactory", "Logging"));
    }
    return nullptr;
}
