/*
 * Builds the heatmap colour scale as brushes plus matching boundaries for a chartkit::BrushScale,
 * and maps dBm amplitudes onto that scale by clamping them to −100…−50 and applying a straight
 * line.
 */
#include "spectrum/HeatmapColorScale.h"

std::vector<chartkit::Brush> HeatmapColorScale::brushes()
{
    std::vector<chartkit::Brush> result;
    // One black brush plus four runs of 256 gives 1,025.
    result.reserve(1025);
    result.emplace_back(QColor::fromRgbF(0, 0, 0));
    // Each run starts on the colour the previous one ended on.
    for (int i = 0; i < 256; ++i)
        result.emplace_back(QColor::fromRgbF(0, i / 255.0, 1));
    for (int i = 0; i < 256; ++i)
        result.emplace_back(QColor::fromRgbF(0, 1, (255 - i) / 255.0));
    for (int i = 0; i < 256; ++i)
        result.emplace_back(QColor::fromRgbF(i / 255.0, 1, 0));
    for (int i = 0; i < 256; ++i)
        result.emplace_back(QColor::fromRgbF(1, (255 - i) / 255.0, 0));
    return result;
}

std::vector<double> HeatmapColorScale::boundaries()
{
    constexpr int brushCount = 1025;
    // 1,023 steps span 0 to 1000, about 0.9775 apart, which gives 1,024 boundaries, one fewer than
    // the brushes.
    const double step = kMaxScaleValue / (brushCount - 2);
    std::vector<double> result;
    result.reserve(brushCount - 1);
    for (int i = 0; i <= brushCount - 2; ++i)
        result.push_back(i * step);
    return result;
}

chartkit::BrushScale HeatmapColorScale::brushScale()
{
    return chartkit::BrushScale(brushes(), boundaries());
}

double HeatmapColorScale::amplitudeToColor(std::int64_t amplitude)
{
    if (amplitude < kMinimumScaledAmplitude)
        return kMinNonBlackScaleValue;
    if (amplitude > kMaximumScaledAmplitude)
        return kMaxScaleValue;
    // For example −100 gives −1999.4 + 1999.7 = 0.3, −75 gives 500.15 and −50 gives 1000, so the
    // clamped ends meet the line.
    return static_cast<double>(amplitude) * kAmplitudeScaleFactor + kAmplitudeScaleOffset;
}

std::vector<double> HeatmapColorScale::amplitudesToColors(std::span<const std::int64_t> amplitudes)
{
    std::vector<double> result;
    result.reserve(amplitudes.size());
    for (std::int64_t a : amplitudes)
        result.push_back(amplitudeToColor(a));
    return result;
}
