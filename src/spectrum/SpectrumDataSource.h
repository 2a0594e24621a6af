#pragma once

#include "modes/ChartDataSource.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// What the data sources of the spectrum charts share: the scan's frequency range and point count (atomic: the kit's callbacks and the
// cursor read them on other threads), and the answers for the frequency axis (X); the subclass
// describes its other axis (levelAxis).
class SpectrumDataSource : public ChartDataSource {
public:
    // The value axes: X from the scan's range, the other as levelAxis and levelText say.
    std::optional<double> minimumForAxis(const chartkit::ValueAxis& axis) final;
    std::optional<double> maximumForAxis(const chartkit::ValueAxis& axis) final;
    std::optional<double> stepForAxis(const chartkit::ValueAxis& axis) final;
    std::optional<QString> nameForAxis(const chartkit::ValueAxis& axis) final;
    std::optional<QString> textForValue(double value, const chartkit::ValueAxis& axis) final;

    std::uint64_t startFreqHz() const { return m_startFreqHz; }
    std::uint64_t stopFreqHz() const { return m_stopFreqHz; }
    // The range ends in megahertz: the exact quotient of the hertz by 1,000,000.
    double startFreqMHz() const;
    double stopFreqMHz() const;
    std::int64_t xValCount() const { return m_xValCount; }
    // Sixteen intervals over the range; 0 when the stop lies below the start.
    double frequencyAxisStep() const;
    // X (MHz) of point `index` of the scan.
    double pointFrequencyMHz(std::int64_t index) const;
    // Text of a tick of the frequency axis (ticks from the start, frequencyAxisStep apart), with
    // the decimals the step needs and the point spacing can tell apart.
    QString frequencyTickText(double mhz) const;

protected:
    // The chart's other axis (an absent bound or step: the chart's own).
    struct LevelAxis {
        std::optional<double> minimum;
        std::optional<double> maximum;
        std::optional<double> step = 10.0;
        QString name = QStringLiteral("Signal Strength (dBm)");
    };
    virtual LevelAxis levelAxis() const = 0;
    // The text of a tick of the other axis: the whole number.
    virtual QString levelText(double value) const;

    // A null chart is replaced by a new one, a negative X value count taken as 0.
    SpectrumDataSource(std::shared_ptr<chartkit::Chart> chart, std::uint64_t startFreqHz,
        std::uint64_t stopFreqHz, std::int64_t xValCount);

    // Under the lock. A negative X value count is taken as 0. With a point spacing the points lie
    // at the scan's own frequencies (start + i × spacing, as the scan record and the exports list
    // them, so the last one may lie short of the stop); without one, or with a spacing of 0, they
    // are spread evenly from the start to the stop.
    void setScanRange(std::uint64_t startFreqHz, std::uint64_t stopFreqHz, std::int64_t xValCount,
        std::optional<std::uint64_t> pointSpacingHz = std::nullopt);

    // The X (MHz) of every point of the scan.
    std::vector<double> gridXValues() const;

private:
    std::atomic<std::uint64_t> m_startFreqHz;
    std::atomic<std::uint64_t> m_stopFreqHz;
    std::atomic<std::int64_t> m_xValCount;
    std::atomic<double> m_pointSpacingHz;
};
