#pragma once

#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/GridLineStyle.h"
#include "platform/chartkit/Layout.h"
#include "platform/chartkit/PixelTarget.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QRgb>
#include <QString>
#include <optional>
#include <span>
#include <vector>

namespace chartkit::detail {

// What a frame shows besides its series, kept between frames while the layout and the look
// stay: the background and the axes around the plot (ticks, labels, captions), the background
// and grid lines inside it, and the pixels the border and axis lines lay over the plot's edges.
// Drawn again only when the size, a range, the ticks or the style change; a frame then copies
// the strips around the plot and takes the plot's rows as the ground to compose its series on.
class ChartBackdrop {
public:
    // Whether frames of this look and layout can be composed on a backdrop: an opaque
    // background and a plot of whole pixels inside bounds of whole pixels.
    static bool usable(const ChartFrame& frame, const Layout& layout);

    // Brings the backdrop up to date for a usable frame drawn on a device of these dots per inch.
    void update(const ChartFrame& frame, const Layout& layout, int dpiX, int dpiY);

    // The plot, in logical pixels.
    const QRect& plot() const { return m_plot; }
    // The background and grid of plot row j (0 at the plot's top), from the plot's left.
    const QRgb* plotRow(int j) const
    {
        const int kind = m_rowKinds[static_cast<std::size_t>(j)];
        return kind < 0 ? m_plainRow.data() : m_otherRows.data() + static_cast<std::size_t>(kind) * m_rowWidth;
    }
    // Where plot row j is the background colour but for a few pixels (the grid lines crossing
    // it), that colour and those pixels' columns (from the plot's left, ascending); nothing
    // where the row has more of other colours.
    std::optional<QRgb> plotRowColor(int j) const
    {
        return m_rowKinds[static_cast<std::size_t>(j)] < 0 ? m_plainColor : std::nullopt;
    }
    std::span<const int> plainRowOthers() const { return m_plainOthers; }
    // Writes the background and axes around the plot.
    void drawAround(const PixelTarget& target) const;
    // Lays the border and axis lines over the edges of the plot, after its series.
    void drawOverPlot(const PixelTarget& target) const;
    // The same for plot row j alone, whose pixels start at `row` (the plot's left); only its
    // columns from .. from + count - 1 (from the plot's left) are written.
    void drawOverPlotRow(int j, QRgb* row, int from, int count) const;

private:
    // Everything the backdrop's pixels depend on.
    struct Look {
        QRect bounds, plot;
        double xFrom = 0, xTo = 0, xStep = 0, xAnchor = 0;
        double yFrom = 0, yTo = 0, yStep = 0, yAnchor = 0;
        std::vector<Layout::Tick> xTicks, yTicks;
        QRgb background = 0;
        bool antialias = false;
        bool borderVisible = false;
        QColor borderColor;
        GridLineStyle xAlongY, yAlongX;
        struct Axis {
            QColor color, textColor, captionColor, majorTickColor, minorTickColor;
            QFont font, captionFont;
            QString caption;
            bool operator==(const Axis&) const = default;
        } x, y;
        int dpiX = 0, dpiY = 0;
        bool operator==(const Look&) const = default;
    };
    // A run of pixels of the strips around the plot: its own pixels, or the background alone.
    struct Run {
        int x, y, count;
        std::optional<std::size_t> offset; // into m_around; none for the background
    };
    // A run of pixels the border and axis lines lay over one plot row.
    struct OverRun {
        int x, count; // from the plot's left
        std::size_t offset; // into m_overColors, premultiplied
    };

    void rebuild(const ChartFrame& frame, const Layout& layout);

    bool m_built = false;
    Look m_look;
    QRect m_plot;
    QRgb m_background = 0; // premultiplied
    std::vector<Run> m_runs;
    std::vector<QRgb> m_around;
    std::vector<OverRun> m_over; // row by row
    std::vector<QRgb> m_overColors;
    std::vector<std::size_t> m_overRows; // per plot row + 1: where its runs begin in m_over
    std::size_t m_rowWidth = 0;
    std::vector<QRgb> m_plainRow; // the row most plot rows have
    std::optional<QRgb> m_plainColor; // the colour of most of its pixels, when that is most
    std::vector<int> m_plainOthers; // the columns of its other pixels
    std::vector<int> m_rowKinds; // per plot row: -1 for the plain row, else the index of its own
    std::vector<QRgb> m_otherRows; // the rows that differ from the plain one, one after another
};

} // namespace chartkit::detail
