#pragma once

#include "platform/chartkit/Chart.h"
#include "platform/chartkit/ColumnSeries.h"
#include "platform/chartkit/LineSeries.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace chartkit {
class ValueAxisDataSource;
}

// The look, units and arithmetic that every chart data source shares.
class ChartConventions {
public:
    // A double taken as a whole number toward zero; NaN gives 0, values beyond the range of
    // int64 saturate.
    static std::int64_t truncated(double value);

    // The top of an autoscaled amplitude axis: 10 dB above the strongest value, never above 0 dBm.
    static std::int64_t autoscaledTop(std::int64_t maxDataPointValue)
    {
        return maxDataPointValue > -10 ? 0 : maxDataPointValue + 10;
    }

    // Text of a frequency tick at `mhz` on an axis whose ticks stand at `anchorMHz` + k × `stepMHz`:
    // as many decimals as the step and the anchor need (at least one), but none finer than the
    // scan's point spacing `resolutionMHz` can tell apart; ties round as printf does. Locale-free.
    static QString frequencyTickText(double mhz, double stepMHz, double anchorMHz, double resolutionMHz);
    // The whole number toward zero, for dBm and counts; locale-free.
    static QString wholeNumberText(double value);

    // The part [first, first + count) of a slot [startIndex, stopIndex) that exists both among a
    // series' `pointCount` points and among the sub-scan's `amplitudeCount` amplitudes
    // (amplitude k belongs to slot startIndex + k). Empty when stopIndex < startIndex.
    struct Slot {
        std::size_t first = 0;
        std::size_t count = 0;
        std::size_t amplitudeOffset = 0; // index of the amplitude for `first`
    };
    static Slot clampSlot(
        std::int64_t startIndex, std::int64_t stopIndex, std::size_t amplitudeCount, std::size_t pointCount);

    // The settings every chart of the spectrum and monitoring modes shares: streaming, black
    // background, white border and axes with 12-point texts, the data source answering both axes.
    struct Look {
        std::optional<chartkit::ZoomMode> zoomMode;
        chartkit::UserInteractionMode interaction = chartkit::UserInteractionMode::None;
        bool gridLines = false;
        bool axisOffset = false;
    };
    static void applyLook(
        chartkit::Chart& chart, const std::shared_ptr<chartkit::ValueAxisDataSource>& axes, const Look& look);

    // The series of a threshold column chart, in drawing order, after every series is removed:
    // white columns (tag 0) and the white threshold line one point thick (tag 1), both answered
    // by `source`.
    static void addColumnsAndThresholdLine(chartkit::Chart& chart,
        const std::shared_ptr<chartkit::SeriesDataSource>& source,
        const std::shared_ptr<chartkit::ColumnSeries>& columns, const std::shared_ptr<chartkit::LineSeries>& thresholdLine);
};
