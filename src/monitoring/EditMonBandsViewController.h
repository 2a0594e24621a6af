#pragma once

#include "monitoring/MonBandsListKind.h"
#include "monitoring/MonitoredListEditorOf.h"

// The monitored-band list editor.
using EditMonBandsViewController = MonitoredListEditorOf<MonBandsListKind>;
