/*
 * A point series of the column kind whose fillStyle adds nothing.
 */
#include "platform/chartkit/ColumnSeries.h"

namespace chartkit {

ColumnSeries::ColumnSeries()
    : PointSeries(SeriesKind::Column)
{
}

void ColumnSeries::fillStyle(detail::SeriesFrame&) const { }

} // namespace chartkit
