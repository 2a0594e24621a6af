#pragma once

#include <cstdint>
#include <optional>

// Layout of an exported trace file.
enum class ExportTraceFormat : std::int64_t {
    IAS = 0, // "433.92,-85\n": at most three decimals, no trailing zeros
    Wireless_Workbench = 1, // "433.920, -85.0\r\n"
};

// The layout for a raw value; none for anything but 0 and 1.
inline std::optional<ExportTraceFormat> exportTraceFormatFromRawValue(std::int64_t rawValue)
{
    if (rawValue == 0)
        return ExportTraceFormat::IAS;
    if (rawValue == 1)
        return ExportTraceFormat::Wireless_Workbench;
    return std::nullopt;
}
