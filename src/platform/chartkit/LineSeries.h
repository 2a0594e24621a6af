#pragma once

#include "platform/chartkit/PointSeries.h"

namespace chartkit {

// A line through the points in their order, in the series' brush. Drawn decimated per pixel
// column (first, lowest, highest and last point of each column), so 125,000 points draw fast.
class LineSeries : public PointSeries {
public:
    LineSeries();

    double lineThickness() const;
    void setLineThickness(double thickness);

private:
    void fillStyle(detail::SeriesFrame& frame) const override;

    double m_thickness = 1.0;
};

} // namespace chartkit
