#include "shell/ModeFactory.h"

#include "monitoring/PlaceholderModeController.h"
#include "spectrum/SpectrumAnalysisController.h"

#include <QCoreApplication>

ChildViewController* ModeFactory::createMode(int index)
{
    switch (index) {
    case 0:
        return new SpectrumAnalysisController;
    case 1:
        return new PlaceholderModeController(
            QCoreApplication::translate("ModeFactory", "Monitored Frequencies"));
    case 2:
        return new PlaceholderModeController(QCoreApplication::translate("ModeFactory", "Monitored Bands"));
    case 3:
        return new PlaceholderModeController(QCoreApplication::translate("ModeFactory", "Logging"));
    default:
        return nullptr;
    }
}
