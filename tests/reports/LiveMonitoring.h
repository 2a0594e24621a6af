/*
 * Builds the live monitored-frequency and monitored-band charts that report tests copy from, and a
 * way to check that a report's copy matches them. `LiveMonitoring` sizes four chart views, creates
 * one manager per mode on them, prepares both with the same scan plan and their monitored items,
 * and then feeds both managers the same demo sweeps. `MonitoredCharts` takes the column, peak and
 * waterfall data a report copies from either kind of manager. Comparing two of these shows whether
 * the copy and the original agree.
 */
#pragma once

#include "DemoScan.h"
#include "platform/chartkit/BubbleSeries.h"
#include "platform/chartkit/ChartView.h"
#include "platform/chartkit/ColumnSeries.h"
#include "platform/chartkit/HeatmapSeries.h"
#include "monitoring/MonBandChartManager.h"
#include "monitoring/MonFreqChartManager.h"
#include "settings/MonitoredBand.h"
#include "settings/MonitoredFrequency.h"

#include <memory>
#include <vector>

namespace reportstest {

// What a report copies of a monitored chart manager, to compare a copy with its original.
struct MonitoredCharts {
    // Reads the first column chart's points and its max series. The heatmap stays empty when the
    // manager has no first heatmap source, so two managers without one compare equal on that part.
    template <class Manager>
    explicit MonitoredCharts(const Manager& m)
        : columns(m.firstColumnChartDataSource()->series()->points())
        , peaks(m.firstColumnChartDataSource()->maxSeries()->points())
    {
        if (const auto& waterfall = m.firstHeatmapChartDataSource())
            heatmap = waterfall->series()->grid().values();
    }
    bool operator==(const MonitoredCharts& other) const
    {
        // Checks only each point's x, y and brush; any other point state is ignored. Sizes are
        // compared first, so the loop never indexes past the shorter list.
        const auto same = [](const std::vector<chartkit::PointData>& a, const std::vector<chartkit::PointData>& b) {
            if (a.size() != b.size())
                return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (a[i].state.x() != b[i].state.x() || a[i].state.y() != b[i].state.y()
                    || a[i].state.brush() != b[i].state.brush())
                    return false;
            return true;
        };
        return same(columns, other.columns) && same(peaks, other.peaks) && heatmap == other.heatmap;
    }

    std::vector<chartkit::PointData> columns, peaks;
    std::vector<float> heatmap;
};

// The live monitored charts of both modes after demo scans of 400–500 MHz in four sub-scans of
// 112 points.
struct LiveMonitoring {
    // The views are resized without being shown, so the charts have a size before the managers
    // draw into them.
    LiveMonitoring()
        : demo(4, 112)
    {
        for (auto* view : { &frequencyColumns, &frequencyWaterfall, &bandColumns, &bandWaterfall })
            view->resize(800, 300);
        // Both managers get the same charts-per-view layout and the same -100 argument, so the two
        // modes differ only in their monitored items.
        frequencies = std::make_unique<MonFreqChartManager>(frequencyColumns.chart(), frequencyWaterfall.chart(), -100);
        bands = std::make_unique<MonBandChartManager>(bandColumns.chart(), bandWaterfall.chart(), -100);
        frequencies->prepareChartsForNewScan(plan(),
            { MonitoredFrequency(true, "1", "410", "low"), MonitoredFrequency(true, "2", "433.9", "marker"),
                MonitoredFrequency(true, "4", "455", "mid"), MonitoredFrequency(true, "5", "480", "high") });
        bands->prepareChartsForNewScan(plan(),
            { MonitoredBand(true, "1", "405", "415", "low"), MonitoredBand(true, "2", "430", "440", "middle"),
                MonitoredBand(true, "3", "470", "490", "high") });
        // Six passes of four sub-scans give each manager 24 sweeps, several full scans, before any
        // test reads them.
        scan(6);
    }
    static std::shared_ptr<ScanProperties> plan()
    {
        // Returns a new object on each call, so the two managers never share one ScanProperties.
        return std::make_shared<ScanProperties>(400'000'000, 500'000'000, 28'250'000, 112, 4);
    }
    void scan(int count)
    {
        for (int s = 0; s < count; ++s)
            for (std::int64_t i = 0; i < 4; ++i) {
                // Each sweep goes to the frequency manager first and then to the band manager, so
                // both see the same data in the same order.
                const auto sweep = demo.subscan(i);
                frequencies->chartSubscan(sweep);
                bands->chartSubscan(sweep);
            }
    }

    DemoScan demo;
    chartkit::ChartView frequencyColumns, frequencyWaterfall, bandColumns, bandWaterfall;
    std::unique_ptr<MonFreqChartManager> frequencies;
    std::unique_ptr<MonBandChartManager> bands;
};

} // namespace reportstest
