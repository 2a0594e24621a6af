#pragma once

#include <QLatin1String>

// The items of the main window's menu bar, in their order; the modes find the Analysis menu there.
enum class MainMenuItem : int {
    file = 0,
    analysis = 1,
    monitor = 2,
    help = 3,
};

// Titles of the Analysis menu's items, which the window and the modes enable, disable, add and
// remove by title.
namespace AnalysisMenuTitle {
inline constexpr QLatin1String createReport { "Create Report..." };
inline constexpr QLatin1String exportLastTrace { "Export Last Trace..." };
inline constexpr QLatin1String exportMaxTrace { "Export Max Hold Trace..." };
inline constexpr QLatin1String compareTraces { "Compare Traces..." };
inline constexpr QLatin1String addReferenceTrace { "Add Reference Trace..." };
// Shown after "Add Reference Trace..." while a reference trace is charted.
inline constexpr QLatin1String removeReferenceTrace { "Remove Reference Trace" };
// Markers on the spectrum trace, after the trace items.
inline constexpr QLatin1String markerAtHighestPeak { "Marker at Highest Peak" };
inline constexpr QLatin1String markerAtNextPeakLeft { "Marker at Next Peak Left" };
inline constexpr QLatin1String markerAtNextPeakRight { "Marker at Next Peak Right" };
inline constexpr QLatin1String removeAllMarkers { "Remove All Markers" };
// After the trace items: the windows that gather the charts of every mode that has scanned.
inline constexpr QLatin1String combinedReport { "Combined Report..." };
inline constexpr QLatin1String chartThumbnails { "Chart Thumbnails..." };
} // namespace AnalysisMenuTitle
