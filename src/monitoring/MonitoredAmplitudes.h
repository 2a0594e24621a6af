#pragma once

#include <cstdint>
#include <map>

// One complete scan's reading of the monitored items: item number (identifier read as an
// integer, 0 when it is none) to whole dBm, −120 for no reading.
using MonitoredAmplitudes = std::map<std::int64_t, std::int64_t>;
