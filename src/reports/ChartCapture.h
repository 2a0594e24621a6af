#pragma once

#include <QImage>
#include <QSize>

namespace chartkit {
class ChartView;
}

// Chart images for report pages. A chart is drawn afresh at its size in points, into an opaque
// image of at least kMinimumScale pixels a point (more on a screen that has more), so that a page
// that prints it larger than on screen stays sharp; the image's device pixel ratio keeps its size
// in points. Main thread.
class ChartCapture {
public:
    static constexpr double kMinimumScale = 2;

    // The chart of `view` at `size` points; null for an empty size.
    static QImage capture(const chartkit::ChartView& view, QSize size);
    // At the view's own size.
    static QImage capture(const chartkit::ChartView& view);
};
