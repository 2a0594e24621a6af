#pragma once

#include "monitoring/MonitoredColumnDataSource.h"

// The column chart of the monitored-frequencies mode.
using MonFreqColumnDataSource = MonitoredColumnDataSource<MonitoredFrequency>;
