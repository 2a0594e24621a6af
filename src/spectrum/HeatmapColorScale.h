#pragma once

#include "platform/chartkit/BrushScale.h"

#include <cstdint>
#include <span>
#include <vector>

// The colour scale of the waterfall and density charts: 1,025 brushes (black, then runs of 256
// from blue through cyan, green and yellow to red) over 1,024 boundaries from 0 to 1000, so that
// 0 (no data) shows black and every value from 0.3 up a colour.
class HeatmapColorScale {
public:
    static constexpr double kMaxScaleValue = 1000.0;
    static constexpr double kMinScaleValue = 0.0;
    static constexpr double kMinNonBlackScaleValue = 0.3;
    static constexpr std::int64_t kMinimumScaledAmplitude = -100;
    static constexpr std::int64_t kMaximumScaledAmplitude = -50;
    // The line through (−100 dBm, 0.3) and (−50 dBm, 1000).
    static constexpr double kAmplitudeScaleFactor = 19.994;
    static constexpr double kAmplitudeScaleOffset = 1999.7;

    static std::vector<chartkit::Brush> brushes();
    static std::vector<double> boundaries();
    static chartkit::BrushScale brushScale();

    // The colour-scale value of an amplitude in dBm.
    static double amplitudeToColor(std::int64_t amplitude);
    static std::vector<double> amplitudesToColors(std::span<const std::int64_t> amplitudes);
};
