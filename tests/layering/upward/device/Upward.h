#pragma once

// A device header reaching up into spectrum: the layering check must refuse it.
#include "device/Subscan.h"
#include "modes/ChartManager.h"
#include "spectrum/SAChartManager.h"
