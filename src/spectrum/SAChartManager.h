#pragma once

#include "modes/ChartManager.h"
#include "platform/chartkit/Chart.h"
#include "platform/chartkit/HeatmapGrid.h"
#include "platform/chartkit/PointData.h"
#include "spectrum/DeltaDataSource.h"
#include "spectrum/DensityDataSource.h"
#include "spectrum/ThresholdDataSource.h"
#include "spectrum/TraceDataSource.h"
#include "spectrum/WaterfallDataSource.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class SerialQueue;

// The chart manager of spectrum analysis: the trace, waterfall, density, delta and threshold
// charts and their data sources. The in-progress charts (trace, delta, threshold) take every
// sub-scan; the whole-scan charts (waterfall, density) take each complete scan.
//
// It holds charts, not views: the mode shows the charts, the progress and the cursor's
// coordinates; a manager built with no window charts the same.
//
// Threads: construct, change settings, reference and comparison traces, read the traces and copy
// report points on the main thread; prepareChartsForNewScan on the writing queue or the main
// thread; chartSubscan (ChartManager) on the reading queue. Changes from the controls return at
// once and run in the order made on one serial background queue.
class SAChartManager final : public ChartManager {
public:
    static constexpr std::int64_t kWaterfallSweepCount = 51;

    // The five charts; a null one is replaced by a chart nobody shows.
    struct Charts {
        std::shared_ptr<chartkit::Chart> trace;
        std::shared_ptr<chartkit::Chart> waterfall;
        std::shared_ptr<chartkit::Chart> density;
        std::shared_ptr<chartkit::Chart> delta;
        std::shared_ptr<chartkit::Chart> threshold;
    };

    // Main thread.
    SAChartManager(std::uint64_t startFreqHz, std::uint64_t stopFreqHz, std::int64_t xValCount,
        const Charts& charts, std::int64_t thresholdValue, std::int64_t yAxisMaxValue, bool isAutoscaling);
    ~SAChartManager() override;

    // Where the trace cursor's coordinates go (none: nowhere). Main thread.
    void setCoordinatesShown(TraceDataSource::CoordinatesShown shown);

    // Prepares the five charts for the scan and makes it the one charted; a comparison is removed,
    // a reference trace stays.
    void prepareChartsForNewScan(std::shared_ptr<ScanProperties> scanProperties);

    void onlySubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) override;
    void firstSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) override;
    void intermediateSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) override;
    void lastSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) override;

    // Return at once; applied in the order made.
    void updateThreshold(std::int64_t thresholdValue);
    void updateChartScaling(std::int64_t yAxisMaxValue, bool isAutoscaling);
    // Blocks until every change made so far has been applied (tests, tear-down, reports).
    void waitForControlChanges();

    // The names (the files') go to the trace chart's legend.
    void addReferenceTrace(std::vector<double> frequenciesMHz, std::vector<int> amplitudes,
        QString name = QStringLiteral("Reference"));
    void removeReferenceTrace();
    void compareTraces(std::vector<double> frequencies1, std::vector<int> amplitudes1,
        std::vector<double> frequencies2, std::vector<int> amplitudes2, QString name1 = QStringLiteral("Trace 1"),
        QString name2 = QStringLiteral("Trace 2"));
    void removeTracecomparison();

    // Null without a scan record. The last trace only once a complete scan has been stitched.
    std::optional<std::vector<int>> getLastTrace() const;
    std::optional<std::vector<int>> getMaxTrace() const;
    // The exact quotient of every point's frequency by 1,000,000.
    std::optional<std::vector<double>> getScanFrequenciesMHz() const;
    std::optional<std::vector<std::uint64_t>> getScanFrequenciesHz() const;

    // What a report copies of the live charts: the trace chart's last, maximum and marker points
    // and the waterfall, density, delta and threshold points.
    struct ChartPoints {
        std::vector<chartkit::PointData> traceSeriesPoints;
        std::vector<chartkit::PointData> traceMaxSeriesPoints;
        std::vector<chartkit::PointData> traceMarkerSeriesPoints;
        chartkit::HeatmapGrid waterfallSeriesPoints;
        chartkit::HeatmapGrid densitySeriesPoints;
        std::vector<chartkit::PointData> deltaSeriesPoints;
        std::vector<chartkit::PointData> thresholdSeriesPoints;
    };
    // The points as they stand, each data source's read under its own lock, so no copy holds
    // half a scan. Main thread.
    ChartPoints chartPoints() const;
    // Report copy (main thread, once, on a manager built for the report). Everything is taken by
    // value, so later live changes never reach it.
    void setChartPoints(ChartPoints points);
    const std::shared_ptr<TraceDataSource>& traceDataSource() const { return m_traceDataSource; }
    const std::shared_ptr<WaterfallDataSource>& waterfallDataSource() const { return m_waterfallDataSource; }
    const std::shared_ptr<DensityDataSource>& densityDataSource() const { return m_densityDataSource; }
    const std::shared_ptr<DeltaDataSource>& deltaDataSource() const { return m_deltaDataSource; }
    const std::shared_ptr<ThresholdDataSource>& thresholdDataSource() const { return m_thresholdDataSource; }

    std::uint64_t startFreqHz() const { return m_startFreqHz; }
    std::uint64_t stopFreqHz() const { return m_stopFreqHz; }
    std::int64_t thresholdValue() const { return m_thresholdValue; }
    std::int64_t yAxisMaxValue() const { return m_yAxisMaxValue; }
    bool isAutoscaling() const { return m_isAutoscaling; }

private:
    const std::shared_ptr<SerialQueue> m_controlQueue;
    std::shared_ptr<TraceDataSource> m_traceDataSource;
    std::shared_ptr<WaterfallDataSource> m_waterfallDataSource;
    std::shared_ptr<DensityDataSource> m_densityDataSource;
    std::shared_ptr<DeltaDataSource> m_deltaDataSource;
    std::shared_ptr<ThresholdDataSource> m_thresholdDataSource;

    std::atomic<std::uint64_t> m_startFreqHz;
    std::atomic<std::uint64_t> m_stopFreqHz;
    std::atomic<std::int64_t> m_thresholdValue;
    std::atomic<std::int64_t> m_yAxisMaxValue;
    std::atomic<bool> m_isAutoscaling;
};
