#pragma once

#include <cstdint>
#include <memory>

class SAChartManager;
namespace chartkit {
class ChartView;
}

// A copy of the live spectrum charts on other chart views, for the report windows: a chart
// manager of its own, filled once with the live series and never fed afterwards. It shows the
// last complete trace, the maximum hold, the markers and the other four charts; no reference or
// compared trace.
class SpectrumChartsCopy {
public:
    // The scan the copy is laid out for: the live scan's range and point count, or without a scan
    // one sub-scan of 100 points over the live range. A range narrower than 100 Hz or reversed has
    // no such sub-scan: the copy is then laid out without points.
    struct Layout {
        std::uint64_t startFreqHz;
        std::uint64_t stopFreqHz;
        std::int64_t pointCount;
    };
    static Layout layout(const SAChartManager& live);

    // Main thread. The five views must be non-null.
    static std::unique_ptr<SAChartManager> make(const SAChartManager& live, chartkit::ChartView* traceChartView,
        chartkit::ChartView* waterfallChartView, chartkit::ChartView* densityChartView,
        chartkit::ChartView* deltaChartView, chartkit::ChartView* thresholdChartView);
};
