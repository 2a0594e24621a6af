#pragma once

#include <map>
#include <memory>
#include <typeindex>

class ChartManager;
class QWidget;

// Opens a mode's report window. The shell provides it (a mode reaches it with
// ModeParent::of(view)->reportWindowFactory()), so that no mode depends on the report windows,
// which know every mode's concrete chart manager. Modes are known here by their class, as their
// entries in the shell's list of modes name it. Main thread.
class ReportWindowFactory {
public:
    virtual ~ReportWindowFactory() = default;

    // A report of the mode of class `mode` over its live `chartManager` (which may be null when
    // the mode has charted nothing yet), placed on `window`.
    virtual void openReportWindow(std::type_index mode, std::shared_ptr<ChartManager> chartManager, QWidget* window)
        = 0;

    // The live chart managers by the class of their mode; none for a mode that has not scanned.
    using ChartManagers = std::map<std::type_index, std::shared_ptr<ChartManager>>;
    // The windows that gather the charts of several modes, over `managers`, placed on `window`:
    // the combined report ("Combined Report...") and the chart thumbnails ("Chart Thumbnails...").
    // A factory that has no such windows opens nothing.
    virtual void openCombinedReport(const ChartManagers& /*managers*/, QWidget* /*window*/) { }
    virtual void openChartThumbnails(const ChartManagers& /*managers*/, QWidget* /*window*/) { }
};
