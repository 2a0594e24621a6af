#pragma once

#include "monitoring/MonFreqsListKind.h"
#include "monitoring/MonitoredListEditorOf.h"

// The monitored-frequency list editor.
using EditMonFreqsViewController = MonitoredListEditorOf<MonFreqsListKind>;
