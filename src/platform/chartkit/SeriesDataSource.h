#pragma once

#include "platform/chartkit/HeatmapGrid.h"
#include "platform/chartkit/PointData.h"

#include <QString>
#include <optional>
#include <vector>

namespace chartkit {

class Series;
class HeatmapSeries;

// Answers the kit's questions about a series' points. Asked at Chart::updateData, on the thread
// that called it, with no kit lock held (the caller may hold its own lock: the order is always
// data source, then kit). Hold it in a std::shared_ptr: the kit keeps only a weak reference, and
// a series whose data source is gone reloads empty.
class SeriesDataSource {
public:
    virtual ~SeriesDataSource() = default;

    // The points of a line, column or bubble series (and of a heat map whose data source gives
    // no grid: the grid is then built from the points' X, Y and value).
    virtual std::vector<PointData> pointsForSeries(const Series& series);

    // The cells of a heat map. The compact way to feed a large one.
    virtual std::optional<HeatmapGrid> heatmapForSeries(const HeatmapSeries& series);

    virtual QString nameForSeries(const Series& series);
};

} // namespace chartkit
