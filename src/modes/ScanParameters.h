#pragma once

#include <QLatin1String>
#include <QString>
#include <cstdint>
#include <map>

// A mode's request for a scan, in hertz, under the keys below ("rbw" 0: the analyzer's own spacing).
using ScanParameters = std::map<QString, std::uint64_t>;

namespace ScanParameterKey {
inline constexpr QLatin1String startFrequency { "startFrequency" };
inline constexpr QLatin1String stopFrequency { "stopFrequency" };
inline constexpr QLatin1String rbw { "rbw" };
} // namespace ScanParameterKey
