#pragma once

#include "platform/chartkit/LineSeries.h"
#include "platform/chartkit/PointData.h"
#include "spectrum/AutoscalingDataSource.h"
#include "spectrum/SubscanFeed.h"
#include "spectrum/TraceCursor.h"
#include "spectrum/TraceLegend.h"
#include "spectrum/TraceMarkerSlots.h"

#include <QColor>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class SerialQueue;

// Feeds the trace chart of spectrum analysis: the scan in progress, the last complete scan, the
// maximum hold, a bar where the last sub-scan ended, the threshold line, a reference trace, two
// comparison traces and the marker slots (TraceMarkerSlots), which its cursor (TraceCursor)
// toggles.
class TraceDataSource final : public AutoscalingDataSource, public SubscanFeed {
public:
    static constexpr std::int64_t kMaxYAxisValue = 0;
    static constexpr std::int64_t kMinYAxisValue = -120;

    enum Tag : int {
        MaxTag = 0,
        PreviousTag = 1,
        CurrentTag = 2,
        SubscanIndicatorTag = 3,
        Compare1Tag = 4,
        Compare2Tag = 5,
        ThresholdTag = 6,
        ReferenceTag = 7,
        MarkerTag = 8,
    };

    using CoordinatesShown = TraceCursor::CoordinatesShown;

    // Main thread. `controlQueue` runs the threshold and scale changes (a private one when null).
    static std::shared_ptr<TraceDataSource> create(std::shared_ptr<chartkit::Chart> chart,
        std::uint64_t initialStartFreqHz, std::uint64_t initialStopFreqHz, std::int64_t initialXValCount,
        std::int64_t initialThresholdValue, std::int64_t initialYAxisMaxValue,
        bool initialIsAutoscaling = false, std::shared_ptr<SerialQueue> controlQueue = nullptr);

    // Writing queue or main thread: new range and point count, traces back to −120, markers
    // cleared, coordinates text emptied (on the main thread).
    void prepareForNewScan(std::uint64_t startFreqHz, std::uint64_t newStopFreqHz, std::int64_t newXValCount,
        std::optional<std::uint64_t> pointSpacingHz = std::nullopt);

    // Returns at once; the change runs on the control queue, in the order made.
    void updateThresholdSeries(std::int64_t thresholdValue);

    // Main thread; each reloads the chart. The names are the files' for the legend.
    void addReferenceTrace(std::vector<double> frequenciesMHz, std::vector<int> amplitudes,
        QString name = QStringLiteral("Reference"));
    void removeReferenceTrace();
    void compareTraces(std::vector<double> frequencies1, std::vector<int> amplitudes1,
        std::vector<double> frequencies2, std::vector<int> amplitudes2, QString name1 = QStringLiteral("Trace 1"),
        QString name2 = QStringLiteral("Trace 2"));
    // Also on the writing queue: a new scan drops the comparison.
    void removeTraceComparison();

    void scaleYAxis() override;
    // Also names in the legend the traces the reload leaves holding points.
    void resetChart() override;

    // Report copies: while set, a reload builds these series from the given points.
    void setRestorePoints(std::optional<std::vector<chartkit::PointData>> previous,
        std::optional<std::vector<chartkit::PointData>> max,
        std::optional<std::vector<chartkit::PointData>> markers);
    // Raises maxDataPointValue to `value` when it lies above it.
    void raiseMaxDataPointValue(std::int64_t value);

    // The cursor and the marker slots (main thread).
    TraceCursor& cursor() { return *m_cursor; }
    TraceMarkerSlots& markers() { return m_markers; }
    const TraceMarkerSlots& markers() const { return m_markers; }
    // The trace the peak items set markers on: the last complete scan, or the scan in progress
    // before the first is complete.
    struct Trace {
        std::vector<double> frequencies;
        std::vector<double> levels;
    };
    Trace peakTrace() const;

    // Kit callbacks.
    std::vector<chartkit::PointData> pointsForSeries(const chartkit::Series& series) override;
    QString nameForSeries(const chartkit::Series& series) override;
    LevelAxis levelAxis() const override;

    // Series (never replaced).
    const std::shared_ptr<chartkit::BubbleSeries>& markerSeries() const { return m_markers.series(); }
    const std::shared_ptr<chartkit::LineSeries>& maxSeries() const { return m_maxSeries; }
    const std::shared_ptr<chartkit::LineSeries>& previousSeries() const { return m_previousSeries; }
    const std::shared_ptr<chartkit::LineSeries>& currentSeries() const { return m_currentSeries; }
    const std::shared_ptr<chartkit::LineSeries>& subscanIndicatorSeries() const
    {
        return m_subscanIndicatorSeries;
    }
    const std::shared_ptr<chartkit::LineSeries>& compareSeries1() const { return m_compareSeries1; }
    const std::shared_ptr<chartkit::LineSeries>& compareSeries2() const { return m_compareSeries2; }
    const std::shared_ptr<chartkit::LineSeries>& thresholdSeries() const { return m_thresholdSeries; }
    const std::shared_ptr<chartkit::LineSeries>& referenceSeries() const { return m_referenceSeries; }
    const std::shared_ptr<chartkit::Crosshair>& crosshair() const { return m_cursor->crosshair(); }

    std::int64_t thresholdValue() const { return m_thresholdValue; }
    std::int64_t maxDataPointValue() const { return m_maxDataPointValue; }

private:
    TraceDataSource(std::shared_ptr<chartkit::Chart> chart, std::uint64_t startFreqHz,
        std::uint64_t stopFreqHz, std::int64_t xValCount, std::int64_t thresholdValue,
        std::int64_t yAxisMaxValue, bool isAutoscaling, std::shared_ptr<SerialQueue> controlQueue);

    void setupChart() override;
    void prepareSeries() override;

    // Each runs under the lock, inside a transaction.
    void updateCurrentSeries(std::span<const std::int64_t> a, std::int64_t s, std::int64_t e);
    void updateSubscanIndicatorSeries(double x);
    void updatePreviousSeries(std::span<const std::int64_t> a, std::int64_t s, std::int64_t e);
    void updatePreviousSeriesFromCurrent();
    void updateMaxSeries(std::span<const std::int64_t> a, std::int64_t s, std::int64_t e);
    void updateMaxSeriesFromCurrent();
    void resetCurrentSeries();
    // Reading queue. Amplitude k goes to slot startIndex + k, for slots up to stopIndex
    // (exclusive); slots missing among the points or the amplitudes are left alone.
    void feed(std::span<const std::int64_t> a, std::int64_t s, std::int64_t e, Position position) override;

    std::vector<chartkit::PointData> freshGrid(std::vector<double>& mirror) const;
    std::vector<chartkit::PointData> restoredPoints(
        const std::vector<chartkit::PointData>& stored, std::vector<double>& mirror) const;
    static std::vector<chartkit::PointData> storedTrace(const std::optional<std::vector<double>>& frequencies,
        const std::optional<std::vector<int>>& amplitudes);
    void updateLegend();

    const std::shared_ptr<chartkit::LineSeries> m_referenceSeries;
    const std::shared_ptr<chartkit::LineSeries> m_compareSeries1;
    const std::shared_ptr<chartkit::LineSeries> m_compareSeries2;
    const std::shared_ptr<chartkit::LineSeries> m_currentSeries;
    const std::shared_ptr<chartkit::LineSeries> m_subscanIndicatorSeries;
    const std::shared_ptr<chartkit::LineSeries> m_previousSeries;
    const std::shared_ptr<chartkit::LineSeries> m_maxSeries;
    const std::shared_ptr<chartkit::LineSeries> m_thresholdSeries;
    TraceMarkerSlots m_markers;
    const std::shared_ptr<TraceCursor> m_cursor;

    // Guarded by m_mutex.
    std::optional<std::vector<double>> m_referenceSeriesFrequencies;
    std::optional<std::vector<int>> m_referenceSeriesAmplitudes;
    std::optional<std::vector<double>> m_compareSeries1Frequencies;
    std::optional<std::vector<int>> m_compareSeries1Amplitudes;
    std::optional<std::vector<double>> m_compareSeries2Frequencies;
    std::optional<std::vector<int>> m_compareSeries2Amplitudes;
    std::optional<std::vector<chartkit::PointData>> m_previousSeriesPoints;
    std::optional<std::vector<chartkit::PointData>> m_maxSeriesPoints;
    std::optional<std::vector<chartkit::PointData>> m_markerSeriesPoints;
    // The Y values (whole dBm) of the in-progress, last and maximum traces as the chart holds
    // them, and the X of the in-progress trace's points; rebuilt at every reload.
    std::vector<double> m_currentY;
    std::vector<double> m_previousY;
    std::vector<double> m_maxY;
    std::vector<double> m_currentX;
    // Whether the last complete trace holds a scan (or a report's copy of one).
    bool m_hasCompleteScan = false;
    TraceLegend m_legend;

    // Read by the kit's callbacks and the cursor on other threads.
    std::atomic<std::int64_t> m_thresholdValue;
    std::atomic<std::int64_t> m_maxDataPointValue { -120 };
};
