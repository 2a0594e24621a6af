/*
 * Builds a live spectrum chart manager over five views and a snapshot of what a report copies from
 * it. `SpectrumViews` sizes the views, creates the manager on their charts and prepares it for one
 * scan plan. `LiveSpectrum` then feeds it demo sweeps and moves a marker. `SpectrumCharts` reduces
 * the manager's series to their y values and grid values, so a copy can be compared with its
 * original by equality.
 */
#pragma once

#include "DemoScan.h"
#include "platform/chartkit/BubbleSeries.h"
#include "platform/chartkit/ChartView.h"
#include "platform/chartkit/ColumnSeries.h"
#include "platform/chartkit/HeatmapSeries.h"
#include "platform/chartkit/LineSeries.h"
#include "spectrum/SAChartManager.h"

#include <memory>
#include <vector>

namespace reportstest {

// Keeps only the y of each point in order; x and brush are dropped, so a comparison built on this
// sees levels, not positions or colours. An empty point list gives an empty vector.
inline std::vector<double> ysOf(const std::vector<chartkit::PointData>& points)
{
    std::vector<double> ys;
    for (const auto& p : points)
        ys.push_back(p.state.y());
    return ys;
}

// What a report copies of a spectrum chart manager, to compare a copy with its original.
struct SpectrumCharts {
    explicit SpectrumCharts(const SAChartManager& m)
        : previous(ysOf(m.traceDataSource()->previousSeries()->points()))
        , max(ysOf(m.traceDataSource()->maxSeries()->points()))
        , markers(ysOf(m.traceDataSource()->markerSeries()->points()))
        , waterfall(m.waterfallDataSource()->series()->grid().values())
        , density(m.densityDataSource()->series()->grid().values())
        , delta(ysOf(m.deltaDataSource()->series()->points()))
        , threshold(ysOf(m.thresholdDataSource()->series()->points()))
    {
    }
    // The defaulted comparison checks all seven vectors member by member; the float grids must
    // match exactly.
    bool operator==(const SpectrumCharts&) const = default;

    std::vector<double> previous, max, markers;
    std::vector<float> waterfall, density;
    std::vector<double> delta, threshold;
};

// Live spectrum charts prepared for scans of 400–500 MHz in four sub-scans of 112 points.
struct SpectrumViews {
    SpectrumViews()
    {
        for (auto* view : { &trace, &waterfall, &density, &delta, &threshold })
            view->resize(800, 300);
        manager = std::make_unique<SAChartManager>(400'000'000, 500'000'000, 396,
            SAChartManager::Charts {
                trace.chart(), waterfall.chart(), density.chart(), delta.chart(), threshold.chart() },
            -75, -20, false);
        // The same plan as the monitored charts use: 400 to 500 MHz in four sub-scans of 112
        // points.
        manager->prepareChartsForNewScan(std::make_shared<ScanProperties>(400'000'000, 500'000'000, 28'250'000, 112, 4));
    }

    chartkit::ChartView trace, waterfall, density, delta, threshold;
    std::unique_ptr<SAChartManager> manager;
};

// The live spectrum charts after demo scans.
struct LiveSpectrum : SpectrumViews {
    // The base is constructed first, so the manager is already prepared when `demo` is built and
    // the scans run.
    LiveSpectrum()
        : demo(4, 112)
    {
        // Eight passes of four sub-scans, 32 sweeps in all.
        scan(8);
        auto& source = *manager->traceDataSource();
        // The marker is set after the scans, at 433.9 and -64.0. This relies on the marker series
        // having a first point by then.
        source.markers().updateMarker(source.markerSeries()->point(0), 433.9, -64.0);
    }
    void scan(int count)
    {
        for (int s = 0; s < count; ++s)
            for (std::int64_t i = 0; i < 4; ++i)
                manager->chartSubscan(demo.subscan(i));
    }

    DemoScan demo;
};

} // namespace reportstest
