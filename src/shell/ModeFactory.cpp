/*
 * Maps each mode kind to a new, heap-made controller for that mode, returned as a raw pointer for
 * the caller to own.
 */
#include "shell/ModeFactory.h"

#include "monitoring/LoggingController.h"
#include "monitoring/MonBandsController.h"
#include "monitoring/MonFreqsController.h"
#include "spectrum/SpectrumAnalysisController.h"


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
        return new LoggingController;
    }
    // Reached only for a value outside the four listed kinds, which yields null.
    return nullptr;
}
