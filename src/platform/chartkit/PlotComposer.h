#pragma once

#include "platform/chartkit/PixelTarget.h"

#include <span>
#include <vector>

namespace chartkit::detail {

class ChartBackdrop;
class HeatmapRaster;
class SpanRows;

// Writes a frame's plot row by row: each row is written with its first layer over the backdrop's
// (background and grid) in one pass, and takes the other layers in turn while it is in the cache,
// so that the image is written once instead of once for the background and again for each layer.
class PlotComposer {
public:
    // One layer: spans of pixel columns (several series, in order) or a heat map's picture.
    struct Layer {
        int x = 0; // logical pixel column of the spans' column 0
        std::vector<PixelTarget::ColumnSpans> spans;
        const HeatmapRaster* raster = nullptr; // its pixel row j at plot row j
    };

    // With `lastInPlot` (nothing is drawn inside the plot after the layers) the backdrop's border
    // and axis lines are laid over each row too, while it is in the cache.
    // `kept` holds what the spans' layers sorted for the last frame, and takes what they sort for
    // this one.
    static void compose(const PixelTarget& target, const ChartBackdrop& backdrop, std::span<const Layer> layers,
        bool lastInPlot, std::vector<SpanRows>& kept);
};

} // namespace chartkit::detail
