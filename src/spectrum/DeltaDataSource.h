#pragma once

#include "platform/chartkit/LineSeries.h"
#include "platform/chartkit/PointData.h"
#include "spectrum/SpectrumDataSource.h"
#include "spectrum/SubscanFeed.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Feeds the delta chart: at every frequency point the latest amplitude minus the amplitude of the
// first complete scan after the charts were prepared (the baseline), in whole dB.
class DeltaDataSource final : public SpectrumDataSource, public SubscanFeed {
public:
    static std::shared_ptr<DeltaDataSource> create(std::shared_ptr<chartkit::Chart> chart,
        std::uint64_t initialStartFreqHz, std::uint64_t initialStopFreqHz, std::int64_t initialXValCount);

    // New range and point count; the baseline is cleared and the next complete scan becomes it.
    void prepareForNewScan(std::uint64_t startFreqHz, std::uint64_t newStopFreqHz, std::int64_t newXValCount,
        std::optional<std::uint64_t> pointSpacingHz = std::nullopt);

    // Full reload; the baseline is collected again from the next sub-scan on.
    void resetChart() override;

    // Report copies: while set, a reload builds the line from these points.
    void setDeltaSeriesPoints(std::optional<std::vector<chartkit::PointData>> points);

    std::vector<chartkit::PointData> pointsForSeries(const chartkit::Series& series) override;
    QString nameForSeries(const chartkit::Series& series) override;
    LevelAxis levelAxis() const override;

    const std::shared_ptr<chartkit::LineSeries>& series() const { return m_series; }
    std::vector<std::int64_t> firstScanAmplitudes() const;
    bool isFirstScan() const { return m_isFirstScan; }
    bool isFirstAppearance() const { return m_isFirstAppearance; }

private:
    DeltaDataSource(std::shared_ptr<chartkit::Chart> chart, std::uint64_t startFreqHz,
        std::uint64_t stopFreqHz, std::int64_t xValCount);

    void setupChart() override;
    void prepareSeries() override;
    // Reading queue. Amplitude k belongs to point startIndex + k; points missing among the line,
    // the baseline or the amplitudes are left alone.
    void feed(std::span<const std::int64_t> a, std::int64_t s, std::int64_t e, Position position) override;
    void addAmplitudesToFirstScan(std::span<const std::int64_t> a, std::int64_t s, std::int64_t e);
    void updateSeries(std::span<const std::int64_t> a, std::int64_t s, std::int64_t e);

    const std::shared_ptr<chartkit::LineSeries> m_series;
    // Guarded by m_mutex.
    std::vector<std::int64_t> m_firstScanAmplitudes;
    std::optional<std::vector<chartkit::PointData>> m_deltaSeriesPoints;
    std::size_t m_linePointCount = 0;
    std::vector<double> m_scratch;

    std::atomic<bool> m_isFirstScan { true };
    std::atomic<bool> m_isFirstAppearance { true };
};
