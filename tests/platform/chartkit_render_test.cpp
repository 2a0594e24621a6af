#include "platform/chartkit/AxisScale.h"
#include "platform/chartkit/BubbleSeries.h"
#include "platform/chartkit/Chart.h"
#include "platform/chartkit/ChartRenderer.h"
#include "platform/chartkit/ColumnPainter.h"
#include "platform/chartkit/ColumnSeries.h"
#include "platform/chartkit/Crosshair.h"
#include "platform/chartkit/HeatmapRaster.h"
#include "platform/chartkit/HeatmapSeries.h"
#include "platform/chartkit/LinePainter.h"
#include "platform/chartkit/LineSeries.h"
#include "platform/chartkit/PixelTarget.h"
#include "platform/chartkit/SeriesDataSource.h"
#include "platform/chartkit/SpanRows.h"
#include "platform/chartkit/Tooltip.h"
#include "platform/chartkit/ValueAxisDataSource.h"

#include <QLocale>
#include <QPainter>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>

using namespace chartkit;

namespace {

const QSize kSize(400, 300);

// Both axes 0 to 100 unless told otherwise; points and grids by series tag.
struct Source : SeriesDataSource, ValueAxisDataSource {
    std::map<int, std::vector<PointState>> points;
    std::optional<HeatmapGrid> grid;
    double min = 0, max = 100, step = 10;
    std::optional<QString> caption;
    std::vector<PointData> pointsForSeries(const Series& s) override
    {
        std::vector<PointData> out;
        for (const auto& p : points[s.tag()])
            out.push_back({ p, {}, {} });
        return out;
    }
    std::optional<HeatmapGrid> heatmapForSeries(const HeatmapSeries&) override { return grid; }
    std::optional<double> minimumForAxis(const ValueAxis&) override { return min; }
    std::optional<double> maximumForAxis(const ValueAxis&) override { return max; }
    std::optional<double> stepForAxis(const ValueAxis&) override { return step; }
    std::optional<QString> nameForAxis(const ValueAxis&) override { return caption; }
};

struct Scene {
    std::shared_ptr<Chart> chart = Chart::create();
    std::shared_ptr<Source> source = std::make_shared<Source>();

    Scene()
    {
        chart->cartesianSystem().xAxis().setDataSource(source);
        chart->cartesianSystem().yAxis().setDataSource(source);
        chart->cartesianSystem().setBorderVisible(false);
    }
    template <typename S> std::shared_ptr<S> add(int tag, QColor color)
    {
        auto s = std::make_shared<S>();
        s->setTag(tag);
        s->setBrush(Brush(color));
        s->setDataSource(source);
        chart->addSeries(s);
        return s;
    }
    QRectF plot() const
    {
        return detail::ChartRenderer().layout(*chart->frame(), QRectF(QPointF(0, 0), QSizeF(kSize))).plot;
    }
};

int countColor(const QImage& image, QRgb color, const std::function<bool(int, int)>& where)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (color & 0xffffff) && where(x, y))
                ++n;
    return n;
}

bool outside(const QRectF& plot, int x, int y)
{
    return !plot.adjusted(-1, -1, 1, 1).contains(QPointF(x + 0.5, y + 0.5));
}

BrushScale threeColors()
{
    return BrushScale({ Brush(Qt::black), Brush(Qt::green), Brush(Qt::red) }, { 0, 10 });
}

// A heat map drawn once by a fresh raster.
QImage rasterize(const HeatmapGrid& grid, const BrushScale& scale, const detail::AxisScale& x,
    const detail::AxisScale& y, int width, int height)
{
    detail::HeatmapRaster raster;
    raster.update(grid, std::make_shared<const BrushScale>(scale), x, y, width, height);
    return raster.image();
}

// The picture a raster hands out row by row, as an image.
QImage fromRows(const detail::HeatmapRaster& raster, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int j = 0; j < height; ++j) {
        const auto row = raster.row(j);
        if (!row.pixels)
            continue;
        std::memcpy(image.scanLine(j), row.pixels, static_cast<std::size_t>(width) * sizeof(QRgb));
        for (int i = 0; i < width; ++i)
            EXPECT_EQ(qAlpha(row.pixels[i]) != 255,
                std::binary_search(row.translucent.begin(), row.translucent.end(), i))
                << "row " << j << ", column " << i;
    }
    return image;
}

} // namespace

TEST(ChartkitRender, NothingIsDrawnOutsideThePlotAndPointsBeyondTheRangesAreNotShown)
{
    Scene s;
    s.chart->setShouldAntialias(false);
    s.source->points[0] = { { -50, 50 }, { 40, 60 }, { 60, 1000 }, { 80, -300 }, { 150, 50 } }; // crossing every edge
    s.source->points[1] = { { 50, -5 }, { 120, 50 } }; // markers below and right of the ranges
    s.source->points[2] = { { 30, 500 }, { 70, 40 } }; // one column far above the top
    s.add<LineSeries>(0, Qt::red);
    auto markers = s.add<BubbleSeries>(1, Qt::magenta);
    markers->setMarker({ MarkerShape::Circle, 12, Brush(QColor(255, 128, 0)) });
    s.add<ColumnSeries>(2, Qt::green);
    s.chart->updateData();
    const QImage image = s.chart->capture(kSize);
    const QRectF plot = s.plot();

    EXPECT_GT(countColor(image, qRgb(255, 0, 0), [&](int x, int y) { return !outside(plot, x, y); }), 50);
    EXPECT_EQ(countColor(image, qRgb(255, 0, 0), [&](int x, int y) { return outside(plot, x, y); }), 0);
    EXPECT_EQ(countColor(image, qRgb(0, 255, 0), [&](int x, int y) { return outside(plot, x, y); }), 0);
    EXPECT_EQ(countColor(image, qRgb(255, 128, 0), [](int, int) { return true; }), 0);
    // The column above the top fills the plot's height.
    const int columnX = static_cast<int>(plot.left() + plot.width() * 0.3);
    EXPECT_EQ(image.pixel(columnX, static_cast<int>(plot.top()) + 1) & 0xffffff, 0x00ff00u);

    // A zoom region is a visible range like any other.
    s.chart->cartesianSystem().yAxis().zoomToRegion(0, 20);
    const QImage zoomed = s.chart->capture(kSize);
    EXPECT_EQ(countColor(zoomed, qRgb(0, 255, 0), [&](int x, int y) { return outside(s.plot(), x, y); }), 0);
}

TEST(ChartkitRender, EverySeriesStaysInsideThePlotRectangle)
{
    // A bar from below the Y range to above it (as the sub-scan bar when the axis starts above
    // its foot), thick and hairline lines, dense lines and columns that leave the range on both
    // sides, and a marker on the bottom edge; at whole and fractional pixel ratios. With the
    // border and axes transparent, every pixel outside the plot stays background.
    struct Case {
        const char* name;
        std::function<void(Scene&)> add;
    };
    std::vector<PointState> zigzag;
    for (int i = 0; i < 20000; ++i)
        zigzag.push_back({ i * 100.0 / 19999, i % 2 ? -30.0 : 130.0 });
    const Case cases[] = {
        { "bar", [](Scene& s) {
             s.source->points[0] = { { 52, -40 }, { 52, 100 } };
             s.add<LineSeries>(0, Qt::white)->setLineThickness(0.7);
         } },
        { "thick line", [](Scene& s) {
             s.source->points[0] = { { -10, 0 }, { 50, 0 }, { 50, 100 }, { 110, 100 } };
             s.add<LineSeries>(0, Qt::white)->setLineThickness(3);
         } },
        { "dense line", [&](Scene& s) {
             s.source->points[0] = zigzag;
             s.add<LineSeries>(0, Qt::white);
         } },
        { "dense columns", [&](Scene& s) {
             s.source->points[0] = zigzag;
             s.add<ColumnSeries>(0, Qt::white);
         } },
        { "columns", [](Scene& s) {
             s.source->points[0] = { { 0, 150 }, { 30, -50 }, { 100, 80 } };
             s.add<ColumnSeries>(0, Qt::white);
         } },
        { "marker", [](Scene& s) {
             s.source->points[0] = { { 40, 0 }, { 100, 50 } };
             s.add<BubbleSeries>(0, Qt::white)->setMarker({ MarkerShape::Square, 14, Brush(Qt::white) });
         } },
    };
    for (const Case& c : cases)
        for (bool antialias : { false, true })
            for (double ratio : { 1.0, 1.5 }) {
                Scene s;
                s.chart->setShouldAntialias(antialias);
                s.chart->setMargin({ 0, 5, -10, -10 });
                for (ValueAxis* axis : { &s.chart->cartesianSystem().xAxis(), &s.chart->cartesianSystem().yAxis() }) {
                    axis->setColor(Qt::transparent);
                    axis->setMajorTickColor(Qt::transparent);
                    axis->setMinorTickColor(Qt::transparent);
                    axis->setTextColor(Qt::transparent);
                }
                c.add(s);
                s.chart->updateData();
                QImage image(kSize * ratio, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(Qt::black);
                QPainter painter(&image);
                s.chart->render(painter, QRectF(QPointF(0, 0), QSizeF(kSize)));
                painter.end();
                const QRectF plot = s.plot();
                const QRectF device(plot.topLeft() * ratio, plot.bottomRight() * ratio);
                int inside = 0, outside = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        if ((image.pixel(x, y) & 0xffffff) != 0)
                            ++(device.contains(QPointF(x + 0.5, y + 0.5)) ? inside : outside);
                EXPECT_GT(inside, 0) << c.name << " ratio " << ratio << " antialias " << antialias;
                EXPECT_EQ(outside, 0) << c.name << " ratio " << ratio << " antialias " << antialias;
            }
}

TEST(ChartkitRender, DenseDataKeepsItsExtremes)
{
    // 125,000 line points and 20,000 columns in a plot a few hundred pixels wide: one spike each.
    Scene s;
    for (int i = 0; i < 125000; ++i)
        s.source->points[0].push_back({ i * 100.0 / 124999, i == 70001 ? 95.0 : 10.0 });
    for (int i = 0; i < 20000; ++i)
        s.source->points[1].push_back(
            { i * 100.0 / 19999, i == 5003 ? 80.0 : 5.0, 0, Brush(i == 5003 ? Qt::blue : Qt::green) });
    s.add<LineSeries>(0, Qt::red);
    s.add<ColumnSeries>(1, Qt::white);
    s.chart->updateData();
    const QImage image = s.chart->capture(kSize);
    const QRectF plot = s.plot();
    auto above = [&](double value) {
        return [&, value](int, int y) { return y < plot.bottom() - (value / 100) * plot.height(); };
    };

    EXPECT_GE(countColor(image, qRgb(255, 0, 0), above(90)), 3) << "the line's spike";
    EXPECT_GE(countColor(image, qRgb(0, 0, 255), above(75)), 3) << "the tallest column with its own brush";

    const auto rects = detail::ColumnPainter::rects(*s.chart->frame()->series[1],
        detail::ChartRenderer().layout(*s.chart->frame(), QRectF(QPointF(0, 0), QSizeF(kSize))));
    EXPECT_LE(rects.size(), static_cast<std::size_t>(plot.width()) + 1);
}

TEST(ChartkitRender, HeatmapCellsTakeTheirBrushAndASingleHotCellSurvivesDecimation)
{
    Scene s;
    s.source->min = 0;
    s.source->max = 2;
    // Three columns, two rows: values 0/10/20 per column in row 0, reversed in row 1.
    HeatmapGrid grid({ 0, 1, 2 }, { 0, 1 });
    grid.setValues(0, std::vector<float> { 0, 20, 10, 10, 20, 0 });
    s.source->grid = grid;
    auto heat = s.add<HeatmapSeries>(0, Qt::white);
    heat->setScale(threeColors());
    s.chart->updateData();
    detail::ChartRenderer renderer;
    const auto L = renderer.layout(*s.chart->frame(), QRectF(QPointF(0, 0), QSizeF(kSize)));
    const QImage image = s.chart->capture(kSize);
    auto at = [&](double x, double y) {
        return image.pixel(static_cast<int>(L.toPx(x)), static_cast<int>(L.toPy(y))) & 0xffffff;
    };
    EXPECT_EQ(at(1, 0.2), 0x00ff00u);
    EXPECT_EQ(at(1.9, 0.2), 0xff0000u);
    EXPECT_EQ(at(0.1, 0.9), 0xff0000u);
    EXPECT_EQ(at(1.9, 0.9), 0x000000u);
    // Value 0 takes the first brush: draw it blue to tell it from the background.
    heat->setScale(BrushScale({ Brush(Qt::blue), Brush(Qt::green), Brush(Qt::red) }, { 0, 10 }));
    EXPECT_EQ(s.chart->capture(kSize).pixel(static_cast<int>(L.toPx(0.1)), static_cast<int>(L.toPy(0.2))) & 0xffffff, 0x0000ffu);

    // 125,000 columns by 3 rows, one red cell: some pixel shows it.
    std::vector<double> xs(125000);
    for (std::size_t i = 0; i < xs.size(); ++i)
        xs[i] = static_cast<double>(i) * 2.0 / 124999;
    HeatmapGrid wide(xs, { 0, 1, 2 });
    wide.setValue(wide.cellIndex(77777, 1), 20);
    detail::AxisScale x { 0, 2, 0, 2, 0.5, 0 };
    detail::AxisScale y { 0, 2, -0.5, 2.5, 0.5, 0 };
    const QImage raster = rasterize(wide, threeColors(), x, y, 300, 90);
    EXPECT_GE(countColor(raster, qRgb(255, 0, 0), [](int, int) { return true; }), 30);
    EXPECT_EQ(rasterize(wide, threeColors(), x, y, 40000, 10).width(), 32767);
}

TEST(ChartkitRender, AKeptHeatmapRasterRedoesWhatChangedAsAFreshOneWouldDrawIt)
{
    // 3,000 uneven columns over three tiles. Seven rows in 50 pixel rows give fractional row
    // heights; 121 rows in 50 share pixel rows. The kept raster sees every change in turn; a
    // fresh one draws a grid that never had a ring.
    std::vector<double> xs(3000);
    for (std::size_t i = 0; i < xs.size(); ++i)
        xs[i] = static_cast<double>(i) + (i % 3 == 0 ? 0.4 : 0.0);
    const BrushScale scale = threeColors();
    const auto shared = std::make_shared<const BrushScale>(scale);
    for (std::size_t rows : { std::size_t { 7 }, std::size_t { 121 } }) {
        std::vector<double> ys(rows);
        for (std::size_t r = 0; r < rows; ++r)
            ys[r] = static_cast<double>(r);
        HeatmapGrid grid(xs, ys);
        const detail::AxisScale x { 0, 3000, -20, 3020, 500, 0 };
        const detail::AxisScale y { 0, 1, -0.5, static_cast<double>(rows) - 0.5, 1, 0 };
        detail::HeatmapRaster kept;
        // The whole image is made only when asked for; it is skipped at some steps so that it
        // catches up with several at once.
        auto same = [&](const char* step, bool wholeImage = true) {
            HeatmapGrid fresh(xs, ys);
            fresh.setValues(0, grid.values());
            const QImage expected = rasterize(fresh, scale, x, y, 310, 50);
            ASSERT_TRUE(kept.update(grid, shared, x, y, 310, 50));
            EXPECT_TRUE(fromRows(kept, 310, 50) == expected) << rows << " rows, " << step;
            if (wholeImage) {
                EXPECT_TRUE(kept.image() == expected) << rows << " rows, " << step << ", whole image";
            }
        };
        same("empty");
        for (std::size_t k = 0; k < rows + 3; ++k) {
            std::vector<float> row(k % 4 == 1 ? 1200 : 3000, 0.0f);
            for (std::size_t c = 0; c < row.size(); ++c)
                row[c] = (c + k) % 97 == 0 ? 20.0f : (c / 500 + k) % 3 == 0 ? 5.0f : 0.0f;
            grid.insertFirstRow(row);
            same("new row", k % 3 == 0);
        }
        grid.setValue(grid.cellIndex(2999, rows - 1), 20);
        same("one cell");
        const std::size_t hits[] = { grid.cellIndex(10, 2), grid.cellIndex(1500, 3), grid.cellIndex(2100, 3) };
        grid.addToValues(hits, 50);
        same("hits");
    }
}

TEST(ChartkitRender, AHeatmapOfHitsDrawsAsTheSameCellsHeldWhole)
{
    // Tiles that only took hits hold the cells hit; every other cell is 0. Negative hits make a
    // pixel's colour depend on whether its columns include one not hit (0 is then the highest).
    // Rows hit often grow whole while rare ones stay sparse, so pixels straddle both kinds; a
    // raster kept along the way and a fresh one of a grid written whole must agree at every step,
    // with narrow pixels and with pixels wider than a tile.
    std::vector<double> xs(3000);
    for (std::size_t i = 0; i < xs.size(); ++i)
        xs[i] = static_cast<double>(i);
    const std::vector<double> ys { 0, 1, 2, 3, 4, 5 };
    // 0 has a colour of its own, between the negative sums and the high ones.
    const BrushScale scale({ Brush(Qt::black), Brush(Qt::green), Brush(Qt::red) }, { -1, 10 });
    const auto shared = std::make_shared<const BrushScale>(scale);
    const detail::AxisScale x { 0, 3000, -0.5, 2999.5, 500, 0 };
    const detail::AxisScale y { 0, 1, -0.5, 5.5, 1, 0 };
    HeatmapGrid grid(xs, ys);
    std::mt19937 rng(5);
    std::discrete_distribution<std::size_t> rowOf({ 50, 30, 15, 4, 0.5, 0.1 });
    // The first 32 columns of the rare top row all held, below 0: their pixels show no 0.
    std::vector<std::size_t> held;
    for (std::size_t c = 0; c < 32; ++c)
        held.push_back(grid.cellIndex(c, 5));
    grid.addToValues(held, -5.0f);
    detail::HeatmapRaster narrow, wide;
    for (int sweep = 0; sweep < 30; ++sweep) {
        std::vector<std::size_t> hits;
        for (std::size_t c = 0; c < xs.size(); ++c)
            if ((c + static_cast<std::size_t>(sweep)) % 3 != 0)
                hits.push_back(grid.cellIndex(c, rowOf(rng)));
        grid.addToValues(hits, sweep % 2 == 0 ? -5.0f : 6.0f);
        if (sweep % 4 != 1)
            continue;
        HeatmapGrid whole(xs, ys);
        whole.setValues(0, grid.values());
        for (auto [raster, width] : { std::pair { &narrow, 310 }, std::pair { &wide, 4 } }) {
            ASSERT_TRUE(raster->update(grid, shared, x, y, width, 12));
            EXPECT_TRUE(fromRows(*raster, width, 12) == rasterize(whole, scale, x, y, width, 12))
                << "sweep " << sweep << ", " << width << " pixels wide";
        }
    }
    EXPECT_EQ(grid.tile(5, 1).values, nullptr);
    EXPECT_NE(grid.tile(0, 1).values, nullptr);
}

TEST(ChartkitRender, SpansWrittenRowByRowAreThoseOfEveryColumnFilledInTurn)
{
    // The rows are composed several columns and layers at a time, in more than one way depending
    // on the processor, either laid over the image or written in one pass with a ground between
    // the spans; every way must leave the pixels of filling each layer's columns one after
    // another. Widths that are no multiple of the lanes, spans past the image, a clip on every
    // side, whole-pixel moves and many layers, ending and beginning in the same rows.
    struct Case {
        const char* name;
        int layers;
        int columns;
        QPoint move;
        QRect clip; // empty for none
        bool ownColours;
    };
    const Case cases[] = {
        { "one layer", 1, 301, {}, {}, false },
        { "three lines", 3, 517, {}, {}, false },
        { "columns with their own colours", 1, 389, {}, {}, true },
        { "six layers, mixed", 6, 203, {}, {}, true },
        { "moved", 3, 260, { 7, -5 }, {}, false },
        { "clipped", 4, 480, { 3, 2 }, { 21, 13, 270, 150 }, true },
        { "seventy layers", 70, 97, {}, {}, true },
    };
    // Laid over the image, or written with a ground: one of its own colour in every pixel, or
    // one colour with a few pixels of others.
    enum GroundKind { None, Pixels, OneColour };
    std::mt19937 random(17);
    for (const bool wide : { true, false }) {
        detail::PixelTarget::allowWideRows(wide);
        for (const GroundKind groundKind : { None, Pixels, OneColour }) {
            const bool overGround = groundKind != None;
            for (const Case& c : cases) {
                std::vector<std::vector<int>> tops(static_cast<std::size_t>(c.layers)), bottoms(tops.size());
                std::vector<std::vector<QRgb>> colours(tops.size());
                for (std::size_t l = 0; l < tops.size(); ++l) {
                    // Rows from a few values only, so that spans of several layers begin and end
                    // in the same rows.
                    std::uniform_int_distribution<int> row(-2, 22), height(0, l % 2 ? 1 : 9);
                    for (int k = 0; k < c.columns; ++k) {
                        tops[l].push_back(10 * row(random) + (k % 5 == 0 ? 3 : 0));
                        bottoms[l].push_back(tops[l].back() + 10 * height(random) - (k % 17 == 0 ? 3 : 0));
                        colours[l].push_back(
                            qRgb(static_cast<int>(random() % 256), 40 * static_cast<int>(l) % 256, k % 256));
                    }
                    if (!c.ownColours || l % 2)
                        colours[l].resize(1);
                }
                const int x0 = 11;
                QImage image(540, 200, QImage::Format_ARGB32_Premultiplied);
                image.fill(qRgb(1, 2, 3));
                QImage expected = image;
                const QRect visible
                    = c.clip.isEmpty() ? expected.rect() : c.clip.translated(c.move) & expected.rect();
                std::vector<detail::PixelTarget::ColumnSpans> layers;
                for (std::size_t l = 0; l < tops.size(); ++l)
                    layers.push_back({ tops[l], bottoms[l], colours[l] });
                // The ground, nothing like the image's; its row starts a few columns left of the
                // first written, as the plot's does when it is clipped.
                const int groundLeft = visible.left() - 5;
                const QRgb oneColour = qRgb(9, 99, 199);
                std::vector<int> others;
                for (int x = groundLeft + 3; x <= visible.right(); x += 37)
                    others.push_back(x - groundLeft);
                auto ground = [&](int x, int y) {
                    if (groundKind == Pixels)
                        return qRgb(x % 256, y % 256, 200);
                    return std::binary_search(others.begin(), others.end(), x - groundLeft) ? qRgb(250, x % 256, 1)
                                                                                            : oneColour;
                };
                if (overGround) {
                    // Past the layers one takes, the rest are laid over in turn.
                    std::vector<detail::SpanRows> groups;
                    for (std::size_t g = 0; g < layers.size(); g += detail::SpanRows::kMaxLayers)
                        groups.emplace_back(x0 + c.move.x(), c.move.y(), visible,
                            std::span<const detail::PixelTarget::ColumnSpans>(layers).subspan(g));
                    std::vector<QRgb> row(static_cast<std::size_t>(visible.right() + 1 - groundLeft));
                    for (int y = visible.top(); y <= visible.bottom(); ++y) {
                        for (int x = groundLeft; x <= visible.right(); ++x) {
                            row[static_cast<std::size_t>(x - groundLeft)] = ground(x, y);
                            if (x >= visible.left())
                                expected.setPixel(x, y, ground(x, y));
                        }
                        detail::SpanRows::Ground g { row.data(), visible.left() - groundLeft, std::nullopt, {} };
                        if (groundKind == OneColour) {
                            g.color = oneColour;
                            g.others = others;
                        }
                        auto* const imageRow = reinterpret_cast<QRgb*>(image.scanLine(y));
                        groups[0].applyOver(y, g, imageRow, visible.left(), visible.width());
                        for (std::size_t later = 1; later < groups.size(); ++later)
                            groups[later].apply(y, imageRow);
                    }
                } else {
                    QPainter painter(&image);
                    painter.translate(c.move);
                    if (!c.clip.isEmpty())
                        painter.setClipRect(c.clip);
                    const auto target = detail::PixelTarget::of(painter);
                    ASSERT_TRUE(target) << c.name;
                    target->fillColumns(x0, layers);
                }
                for (std::size_t l = 0; l < tops.size(); ++l)
                    for (int k = 0; k < c.columns; ++k)
                        for (int y = tops[l][static_cast<std::size_t>(k)]; y < bottoms[l][static_cast<std::size_t>(k)];
                             ++y) {
                            const QPoint at = QPoint(x0 + k, y) + c.move;
                            if (visible.contains(at))
                                expected.setPixel(
                                    at, colours[l][colours[l].size() == 1 ? 0 : static_cast<std::size_t>(k)]);
                        }
                EXPECT_TRUE(image == expected) << c.name << (wide ? ", wide rows" : ", portable rows")
                                               << (groundKind == Pixels          ? ", over a ground"
                                                          : groundKind == OneColour ? ", over a ground of one colour"
                                                                                    : "");
            }
        }
    }
    detail::PixelTarget::allowWideRows(true);
}

TEST(ChartkitRender, AKeptRendererRedrawsWhatChangedAsAFreshOneWould)
{
    // A renderer keeps the backdrop (background, grid and axes around and over the plot), the
    // heat maps' pictures and, per dense series, which points fall in each pixel column, the
    // spans drawn there and the rows they begin and end in. After each change the kept renderer must draw what a fresh one draws, and
    // the change must show (else the step proves nothing).
    Scene s;
    s.chart->setShouldAntialias(true);
    auto& cs = s.chart->cartesianSystem();
    cs.setBorderVisible(true);
    cs.setXAlongY({ QColor(80, 80, 80), 0.6 });
    std::uint32_t seed = 7;
    auto noise = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / (1u << 24);
    };
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double x = i * 100.0 / (n - 1);
        s.source->points[0].push_back({ x, 40 + 30 * std::sin(x / 7) + 10 * noise() });
        s.source->points[1].push_back({ x, 20 + 5 * noise() + (i % 4000 < 40 ? 60 : 0) });
        s.source->points[2].push_back(
            { x, 15 + 20 * noise(), 0, i % 3 == 0 ? std::optional<Brush>(Brush(Qt::blue)) : std::nullopt });
    }
    // A waterfall of 31 rows under the rest, wider than the X range.
    std::vector<double> cellXs(200), rowYs(31);
    for (std::size_t c = 0; c < cellXs.size(); ++c)
        cellXs[c] = -10 + static_cast<double>(c) * 120.0 / 199;
    for (std::size_t r = 0; r < rowYs.size(); ++r)
        rowYs[r] = 50 + static_cast<double>(r) * 1.5;
    HeatmapGrid waterfall(cellXs, rowYs);
    auto newRow = [&] {
        std::vector<float> row(cellXs.size());
        for (float& v : row)
            v = static_cast<float>(20 * noise());
        waterfall.insertFirstRow(row);
    };
    for (std::size_t r = 0; r < rowYs.size(); ++r)
        newRow();
    s.source->grid = waterfall;
    auto heat = s.add<HeatmapSeries>(3, Qt::white);
    heat->setScale(threeColors());
    auto columns = s.add<ColumnSeries>(2, Qt::green);
    auto first = s.add<LineSeries>(0, Qt::red);
    auto second = s.add<LineSeries>(1, Qt::yellow);
    s.chart->updateData();

    QSize size = kSize;
    QPointF origin;
    detail::ChartRenderer kept;
    auto draw = [&](detail::ChartRenderer& renderer) {
        QImage image(size + QSize(10, 10), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        renderer.render(painter, *s.chart->frame(), QRectF(origin, QSizeF(size)));
        painter.end();
        return image;
    };
    QImage before = draw(kept);
    auto same = [&](const char* step) {
        detail::ChartRenderer fresh;
        const QImage image = draw(kept);
        EXPECT_TRUE(image == draw(fresh)) << step;
        EXPECT_FALSE(image == before) << step << " changed nothing drawn";
        before = image;
    };
    std::vector<double> ys(3000);
    for (double& y : ys)
        y = 90 + 5 * noise();
    first->setYValues(6000, ys);
    same("Y values of a stretch");
    auto moved = second->states();
    for (auto& p : moved)
        p.setX(p.x() * 0.8);
    second->setStates(0, moved);
    same("X values");
    columns->setBrushes(100, std::vector<std::optional<Brush>>(5000, Brush(Qt::magenta)));
    same("column brushes");
    newRow();
    heat->setGrid(waterfall);
    same("new waterfall row");
    const std::size_t cell = waterfall.cellIndex(100, 30);
    heat->setCellValue(cell, heat->cellValue(cell) < 10 ? 20 : 0);
    same("one cell");
    s.source->max = 60;
    s.chart->updateSeries();
    same("Y axis range");
    s.source->step = 7;
    s.chart->updateSeries();
    same("ticks");
    s.chart->cartesianSystem().xAxis().zoomToRegion(20, 70);
    same("X zoom");
    cs.yAxis().setTextColor(Qt::cyan);
    same("label colour");
    cs.xAxis().setMajorTickColor(Qt::red);
    same("tick colour");
    QFont font = cs.xAxis().font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    cs.xAxis().setFont(font);
    same("label font");
    s.source->caption = QStringLiteral("MHz");
    s.chart->updateData();
    same("caption");
    cs.setBorderColor(Qt::green);
    same("border colour");
    cs.setYAlongX({ QColor(0, 90, 0), 1.5 });
    same("grid lines");
    s.chart->setBackground(Brush(QColor(0, 0, 70)));
    same("background");
    size = QSize(520, 330);
    same("size");
    origin = QPointF(6, 9);
    same("place");
    auto shuffled = first->states();
    shuffled[5000].setX(shuffled[9500].x());
    first->setStates(0, shuffled);
    same("X values out of order");
    s.source->points[0].resize(3000);
    s.chart->updateData();
    same("reload");
}

TEST(ChartkitRender, AFrameComposedOnTheKeptBackdropLooksAsOneDrawnThroughThePainter)
{
    // Where the painter lets the renderer write the image, it copies the kept background and axes
    // around the plot and composes the plot row by row; into an image it cannot write, everything
    // goes through the painter. Both must give the same picture: strips, grid, border and axis
    // lines over the plot's edges, heat maps with cells beyond the range, dense and sparse series
    // in order, a crosshair and a tooltip, also when the chart is drawn away from the corner.
    Scene s;
    s.chart->setShouldAntialias(true);
    s.chart->setMargin({ 0, 5, -10, -10 });
    s.chart->setBackground(Brush(QColor(10, 20, 30)));
    auto& cs = s.chart->cartesianSystem();
    cs.setBorderVisible(true);
    cs.setBorderColor(Qt::white);
    cs.setXAlongY({ QColor(85, 85, 85), 0.6 });
    cs.setYAlongX({ QColor(85, 85, 85), 0.6 });
    s.source->min = -5;
    s.source->max = 105;
    HeatmapGrid grid({ 10, 30, 50, 70, 90 }, { 20, 40, 60, 80 });
    for (std::size_t c = 0; c < grid.cellCount(); ++c)
        grid.setValue(c, static_cast<float>(c % 3) * 10);
    s.source->grid = grid;
    auto heat = s.add<HeatmapSeries>(9, Qt::white);
    heat->setScale(BrushScale({ Brush(QColor(0, 0, 90)), Brush(QColor(0, 140, 0), 0.5), Brush(Qt::red) }, { 0, 10 }));
    for (int i = 0; i < 20000; ++i) {
        const double x = i * 100.0 / 19999;
        s.source->points[0].push_back({ x, 50 + 30 * std::sin(x / 5) + i % 7 });
        s.source->points[1].push_back({ x, 10.0 + i % 13 });
    }
    s.source->points[2] = { { 0, 70 }, { 100, 70 } };
    s.add<LineSeries>(0, Qt::yellow);
    s.add<ColumnSeries>(1, Qt::cyan);
    s.add<LineSeries>(2, Qt::magenta);
    s.chart->updateData();
    auto crosshair = std::make_shared<Crosshair>();
    crosshair->setXHairValue(33);
    crosshair->setYHairValue(44);
    cs.addCrosshair(crosshair);
    auto tip = std::make_shared<Tooltip>();
    tip->setText("70 dBm");
    s.chart->series()[3]->point(1).setTooltip(tip);
    tip->setVisible(true);

    const QRectF at(QPointF(7, 5), QSizeF(kSize));
    auto draw = [&](QImage::Format format) {
        QImage image(kSize + QSize(20, 15), format);
        image.fill(Qt::black);
        QPainter painter(&image);
        s.chart->render(painter, at);
        painter.end();
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    auto farPixels = [](const QImage& composed, const QImage& painted) {
        int differ = 0, far = 0;
        for (int y = 0; y < composed.height(); ++y)
            for (int x = 0; x < composed.width(); ++x) {
                const QRgb a = composed.pixel(x, y), b = painted.pixel(x, y);
                const int d = std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b)) });
                differ += d > 0;
                far += d > 2;
            }
        return std::pair(far, differ);
    };
    const QImage composed = draw(QImage::Format_ARGB32_Premultiplied);
    const auto [far, differ] = farPixels(composed, draw(QImage::Format_RGBA8888_Premultiplied));
    EXPECT_EQ(far, 0) << differ << " pixels differ";
    // Everything was drawn: the heat map's cells, the dense line and columns, the antialiased
    // threshold line.
    for (QRgb color : { qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(0, 0, 90), qRgb(255, 0, 0) })
        EXPECT_GT(countColor(composed, color, [](int, int) { return true; }), 0) << std::hex << color;
    const double y = s.plot().translated(at.topLeft()).bottom()
        - (70 + 5) / 110.0 * s.plot().height();
    int magenta = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int x = 0; x < composed.width(); ++x) {
            const QRgb c = composed.pixel(x, static_cast<int>(y) + dy);
            magenta += qRed(c) > 100 && qBlue(c) > 100 && qGreen(c) < qRed(c) / 2;
        }
    EXPECT_GT(magenta, s.plot().width() / 2);

    // With nothing drawn inside the plot after the series written row by row, the border and
    // axis lines are laid over each row as it is written, and must look the same.
    s.chart->removeSeries(s.chart->series()[3]);
    cs.removeCrosshair(crosshair);
    const auto [farAlone, differAlone]
        = farPixels(draw(QImage::Format_ARGB32_Premultiplied), draw(QImage::Format_RGBA8888_Premultiplied));
    EXPECT_EQ(farAlone, 0) << differAlone << " pixels differ with the dense series alone";
}

TEST(ChartkitRender, MoreDenseLinesThanAreComposedAtOnceLookAsPainted)
{
    // Dense lines are composed several at a time; past that many the rest follow in further
    // passes, each later line still over the earlier ones.
    Scene s;
    std::uint32_t seed = 11;
    for (int l = 0; l < 70; ++l) {
        for (int i = 0; i < 3000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            s.source->points[l].push_back({ i * 100.0 / 2999, 10 + l + 8.0 * (seed >> 8) / (1u << 24) });
        }
        s.add<LineSeries>(l, QColor::fromHsv(l * 5, 255, 255));
    }
    s.chart->updateData();
    auto draw = [&](QImage::Format format) {
        QImage image(kSize, format);
        image.fill(Qt::black);
        QPainter painter(&image);
        s.chart->render(painter, QRectF(QPointF(0, 0), QSizeF(kSize)));
        painter.end();
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const QImage composed = draw(QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(composed == draw(QImage::Format_RGBA8888_Premultiplied));
    EXPECT_GT(countColor(composed, QColor::fromHsv(69 * 5, 255, 255).rgb(), [](int, int) { return true; }), 100);
}

TEST(ChartkitRender, ColumnsWrittenIntoTheImageAreThoseTheirRectanglesFill)
{
    // Dense columns whose X values ascend are found from the pixel columns and written straight
    // into the image rows; every other kind goes through QPainter. Either way the pixels must be
    // those of filling rects() with an aliased painter. Values below the base and beyond the range,
    // a few own brushes (one translucent), an X range that starts and ends between points.
    struct Case {
        const char* name;
        int points;
        bool ascending;
    };
    const Case cases[] = {
        { "dense, ascending", 20000, true },
        { "dense, one pair out of order", 20000, false },
        { "barely dense, ascending", 500, true },
        { "sparse", 60, true },
    };
    for (const Case& c : cases) {
        Scene s;
        s.source->min = -40;
        s.source->max = 90;
        std::uint32_t seed = 3;
        for (int i = 0; i < c.points; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const double y = -60 + 170.0 * (seed >> 8) / (1u << 24);
            std::optional<Brush> brush;
            if (i % 97 == 0)
                brush = Brush(Qt::blue);
            else if (i % 89 == 0)
                brush = Brush(QColor(255, 0, 255, 128));
            s.source->points[0].push_back({ -3 + i * 106.0 / (c.points - 1), y, 0, brush });
        }
        if (!c.ascending)
            std::swap(s.source->points[0][c.points / 2], s.source->points[0][c.points / 2 + 1]);
        s.add<ColumnSeries>(0, Qt::green);
        s.chart->updateData();
        const auto frame = s.chart->frame();
        const detail::Layout layout = detail::ChartRenderer().layout(*frame, QRectF(QPointF(0, 0), QSizeF(kSize)));
        const detail::SeriesFrame& series = *frame->series[0];

        auto canvas = [&](const std::function<void(QPainter&)>& paint) {
            QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter painter(&image);
            painter.setClipRect(layout.plot);
            paint(painter);
            painter.end();
            return image;
        };
        const auto rects = detail::ColumnPainter::rects(series, layout);
        ASSERT_FALSE(rects.empty()) << c.name;
        const QImage expected = canvas([&](QPainter& painter) {
            for (const auto& r : rects)
                painter.fillRect(r.rect, QColor::fromRgba(qUnpremultiply(r.color)));
        });
        detail::ColumnPainter::Cache cache;
        const QImage drawn
            = canvas([&](QPainter& painter) { detail::ColumnPainter::draw(painter, series, layout, false, cache); });
        EXPECT_TRUE(drawn == expected) << c.name;
        EXPECT_GT(countColor(drawn, qRgb(0, 0, 255), [](int, int) { return true; }), 0) << c.name;
        // Drawn again from what the cache kept.
        const QImage again
            = canvas([&](QPainter& painter) { detail::ColumnPainter::draw(painter, series, layout, false, cache); });
        EXPECT_TRUE(again == expected) << c.name << ", from the cache";
    }
}

TEST(ChartkitRender, ADenseLineOfAscendingXHasTheSpansOfPlacingEveryPoint)
{
    // Points whose X values ascend are found per pixel column by a search and their spans kept;
    // any other points are placed one by one. A point that cannot be placed, last, sends the same
    // line the other way without changing what it covers: both ways must give the same spans.
    // Points beyond both sides of the X range and the Y range, and stretches too sparse to fill
    // every column, so that some columns have no column before them to join.
    Scene s;
    std::uint32_t seed = 11;
    const int n = 6000;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double x = -5 + 110.0 * i / (n - 1);
        if ((x > 40 && x < 45) || (x > 70 && x < 71))
            continue;
        s.source->points[0].push_back({ x, -20 + 140.0 * (seed >> 8) / (1u << 24) });
    }
    s.source->points[1] = s.source->points[0];
    s.source->points[1].push_back({ std::nan(""), 50 });
    s.add<LineSeries>(0, Qt::red);
    s.add<LineSeries>(1, Qt::red);
    s.chart->updateData();
    const auto frame = s.chart->frame();
    const detail::Layout layout = detail::ChartRenderer().layout(*frame, QRectF(QPointF(0, 0), QSizeF(kSize)));

    detail::LinePainter::Cache searched, placed;
    const auto fast = detail::LinePainter::dense(*frame->series[0], layout, searched);
    const auto slow = detail::LinePainter::dense(*frame->series[1], layout, placed);
    ASSERT_TRUE(fast && slow);
    const auto spans = [](const detail::LinePainter::DenseLine& line) {
        return std::pair(std::vector<int>(line.tops.begin(), line.tops.end()),
            std::vector<int>(line.bottoms.begin(), line.bottoms.end()));
    };
    EXPECT_EQ(spans(*fast), spans(*slow));
    const auto& [tops, bottoms] = spans(*fast);
    int empty = 0;
    for (std::size_t b = 0; b < tops.size(); ++b)
        empty += bottoms[b] <= tops[b] ? 1 : 0;
    EXPECT_GT(empty, 0) << "some columns hold no point";
    const auto kept = detail::LinePainter::dense(*frame->series[0], layout, searched);
    ASSERT_TRUE(kept);
    EXPECT_EQ(spans(*kept), spans(*slow)) << "from the cache";
}

TEST(ChartkitRender, OwnTickTextsAreLocaleFree)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(detail::formatTickValue(2.5, 0.5), "2.5");
    EXPECT_EQ(detail::formatTickValue(-0.0001, 0.5), "0.0");
    EXPECT_EQ(detail::formatTickValue(12000, 2000), "12000");
    QLocale::setDefault(previous);
}
