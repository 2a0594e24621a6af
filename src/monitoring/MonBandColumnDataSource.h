#pragma once

#include "monitoring/MonitoredColumnDataSource.h"

// The column chart of the monitored-bands mode.
using MonBandColumnDataSource = MonitoredColumnDataSource<MonitoredBand>;
