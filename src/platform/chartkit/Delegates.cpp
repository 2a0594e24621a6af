// Default answers of the data-source and delegate interfaces: nothing, which means automatic.
#include "platform/chartkit/ChartDelegate.h"
#include "platform/chartkit/CrosshairDelegate.h"
#include "platform/chartkit/SeriesDataSource.h"
#include "platform/chartkit/ValueAxisDataSource.h"

namespace chartkit {

// Without an override the series gets an empty point list.
std::vector<PointData> SeriesDataSource::pointsForSeries(const Series&)
{
    return {};
}
std::optional<HeatmapGrid> SeriesDataSource::heatmapForSeries(const HeatmapSeries&)
{
    return std::nullopt;
}
QString SeriesDataSource::nameForSeries(const Series&)
{
    return {};
}

// Each axis answer below is nullopt unless a subclass overrides it, so a data source overrides
// only the answers it wants to fix.
std::optional<double> ValueAxisDataSource::minimumForAxis(const ValueAxis&)
{
    return std::nullopt;
}
std::optional<double> ValueAxisDataSource::maximumForAxis(const ValueAxis&)
{
    return std::nullopt;
}
std::optional<double> ValueAxisDataSource::stepForAxis(const ValueAxis&)
{
    return std::nullopt;
}
std::optional<QString> ValueAxisDataSource::nameForAxis(const ValueAxis&)
{
    return std::nullopt;
}
std::optional<QString> ValueAxisDataSource::textForValue(double, const ValueAxis&)
{
    return std::nullopt;
}

// The crosshair callbacks do nothing by default, so a delegate overrides only the phases it cares
// about.
void CrosshairDelegate::crosshairDidBeginMoving(Crosshair&) { }
void CrosshairDelegate::crosshairDidMove(Crosshair&) { }
void CrosshairDelegate::crosshairDidEndMoving(Crosshair&) { }

// Hover reports are ignored unless overridden; the point argument is optional and may be empty.
void ChartDelegate::pointHovered(Chart&, const std::optional<Point>&, HoverPhase) { }

} // namespace chartkit
