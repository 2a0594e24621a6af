#pragma once

#include "monitoring/MonBandChartManager.h"
#include "monitoring/MonFreqChartManager.h"
#include "platform/chartkit/ChartView.h"

#include <memory>

// A copy of a monitoring mode's live charts on other chart views, for the report windows: a chart
// manager of the live one's kind with its threshold, filled once with the live column, peak-marker
// and waterfall points and never fed afterwards. Each live data source is read under its own lock.
class MonitoredChartsCopy {
public:
    // The column chart and the waterfall (main thread).
    template <class Manager>
    static std::unique_ptr<Manager> make(
        const Manager& live, chartkit::ChartView* columnChartView, chartkit::ChartView* heatmapChartView)
    {
        auto copy = std::make_unique<Manager>(
            columnChartView->chart(), heatmapChartView->chart(), live.thresholdValue());
        copy->setChartPoints(live.chartPoints());
        return copy;
    }

    // The monitored-frequency column chart alone (main thread).
    static std::unique_ptr<MonFreqChartManager> makeColumnChart(
        const MonFreqChartManager& live, chartkit::ChartView* columnChartView)
    {
        auto copy = std::make_unique<MonFreqChartManager>(columnChartView->chart(), live.thresholdValue());
        copy->setChartPoints(live.chartPoints());
        return copy;
    }
};
