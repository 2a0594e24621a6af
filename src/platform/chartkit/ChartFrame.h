#pragma once

#include "platform/chartkit/BrushScale.h"
#include "platform/chartkit/Chart.h"
#include "platform/chartkit/GridLineStyle.h"
#include "platform/chartkit/HeatmapGrid.h"
#include "platform/chartkit/LegendEntry.h"
#include "platform/chartkit/Marker.h"
#include "platform/chartkit/PointStore.h"
#include "platform/chartkit/Series.h"
#include "platform/chartkit/ValueAxis.h"

#include <QColor>
#include <QFont>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace chartkit {
class ChartDelegate;
class Crosshair;
}

namespace chartkit::detail {

// What painting needs of one series, copied at publish time. The point and cell storage is
// shared copy-on-write with the series, so the copy is cheap and stays unchanged while writers
// go on. Frames share the copy of a series that has not changed since the frame before.
struct SeriesFrame {
    std::shared_ptr<Series> series;
    SeriesKind kind = SeriesKind::Line;
    int tag = 0;
    Brush brush;
    double thickness = 1.0;
    Marker marker;
    std::shared_ptr<const BrushScale> scale;
    PointStore points;
    HeatmapGrid grid;
    std::uint64_t version = 0;
    std::uint64_t reloads = 0; // full reloads so far: a reloaded point is a new point
};

struct AxisFrame {
    const ValueAxis* axis = nullptr; // for tick texts; the chart outlives its frames in use
    AxisKind kind = AxisKind::X;
    std::optional<double> min;
    std::optional<double> max;
    std::optional<double> step;
    QString caption;
    bool hasOffset = false;
    double minimumAutomaticStep = 0;
    QColor color;
    QColor textColor;
    QColor captionColor;
    QColor majorTickColor;
    QColor minorTickColor;
    QFont font;
    QFont captionFont;
    std::optional<std::pair<double, double>> zoom;
};

// An immutable snapshot of a chart as it is drawn.
struct ChartFrame {
    std::uint64_t generation = 0;
    bool antialias = false;
    Margin margin;
    Brush background;
    UserInteractionMode interaction = UserInteractionMode::All;
    bool hover = false;
    QColor borderColor;
    bool borderVisible = true;
    GridLineStyle xAlongY;
    GridLineStyle yAlongX;
    AxisFrame x;
    AxisFrame y;
    std::vector<std::shared_ptr<const SeriesFrame>> series;
    std::vector<std::shared_ptr<Crosshair>> crosshairs;
    std::vector<LegendEntry> legend;
    std::weak_ptr<ChartDelegate> delegate;
};

} // namespace chartkit::detail
