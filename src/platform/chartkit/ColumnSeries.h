#pragma once

#include "platform/chartkit/PointSeries.h"

namespace chartkit {

// A column from Y = 0 to each point's Y, in the point's brush or else the series' brush. Where
// several columns share a pixel column, the tallest is drawn with its brush. Columns and their
// peak markers report hover events (ChartDelegate).
class ColumnSeries : public PointSeries {
public:
    ColumnSeries();

private:
    void fillStyle(detail::SeriesFrame& frame) const override;
};

} // namespace chartkit
