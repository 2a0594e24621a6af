/*
 * Two tests of the chart legend. The first draws a white line across a chart and captures it with
 * and without legend entries. It then checks that each crop at the row position given by
 * LegendPainter::place equals that name drawn alone on the box colour, using the plot rectangle
 * the renderer itself computes. The second checks the font size and box limits place chooses for
 * several plot sizes, and that a capture too small for a legend is unchanged by entries.
 */
#include "platform/chartkit/Chart.h"
#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/ChartRenderer.h"
#include "platform/chartkit/LegendPainter.h"
#include "platform/chartkit/LineSeries.h"
#include "platform/chartkit/SeriesDataSource.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A line across the whole chart, so that the legend has to hide what lies under it.
struct LegendTestSource : chartkit::SeriesDataSource {
    // Every series gets the same two points, from (0, 0) to (100, 100), so the line crosses
    // wherever the legend box is placed.
    std::vector<chartkit::PointData> pointsForSeries(const chartkit::Series&) override
    {
        return { { chartkit::PointState(0, 0, 0), {}, {} }, { chartkit::PointState(100, 100, 0), {}, {} } };
    }
    QString nameForSeries(const chartkit::Series&) override { return {}; }
};

// `name` alone as the legend draws it, on the legend's box colour, in an image of `rect`'s size.
QImage nameAlone(
    const QString& name, const QColor& color, const QRectF& rect, const QPointF& baseline, const QFont& font)
{
    QImage image(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    // The background is the box colour alone, so a crop equal to this image shows that the line
    // under the legend was covered.
    image.fill(chartkit::detail::LegendPainter::boxColor());
    QPainter painter(&image);
    // The same hints as the antialiased chart, so glyph edges can match pixel for pixel.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(font);
    painter.setPen(color);
    // The baseline is in chart coordinates; subtracting the crop's corner moves it into the image,
    // e.g. baseline (40, 30) in a rect at (35, 20) draws at (5, 10).
    painter.drawText(baseline - rect.topLeft(), name);
    return image;
}

} // namespace

TEST(ChartkitLegend, DrawsEachNameInItsColourOverTheSeriesAndNothingWithoutEntries)
{
    auto chart = chartkit::Chart::create();
    // Antialiasing must match the hints nameAlone sets, or the exact image comparison below fails.
    chart->setShouldAntialias(true);
    auto source = std::make_shared<LegendTestSource>();
    auto line = std::make_shared<chartkit::LineSeries>();
    line->setDataSource(source);
    // White differs from each entry colour, so line pixels left inside a row would break the
    // comparison.
    line->setBrush(chartkit::Brush(Qt::white));
    chart->addSeries(line);
    chart->updateData();
    const QSize size(500, 300);
    // This capture is the reference for the check that clearing the entries draws exactly as
    // before.
    const QImage without = chart->capture(size).convertToFormat(QImage::Format_ARGB32);

    const std::vector<chartkit::LegendEntry> entries { { "Live", QColor(0, 255, 0) },
        { "mic-a.csv", QColor(255, 255, 0) }, { "mic b (2).csv", QColor(153, 51, 255) } };
    chart->setLegendEntries(entries);
    EXPECT_EQ(chart->legendEntries(), entries);
    const QImage with = chart->capture(size).convertToFormat(QImage::Format_ARGB32);
    ASSERT_NE(with, without);

    // The plot rectangle comes from the renderer's layout at the capture size, so place sees the
    // same plot the capture drew into.
    const auto plot = chartkit::detail::ChartRenderer().layout(*chart->frame(), QRectF(QPointF(0, 0), size)).plot;
    const auto placed = chartkit::detail::LegendPainter::place(entries, plot);
    ASSERT_EQ(placed.rows.size(), entries.size());
    EXPECT_TRUE(plot.contains(placed.box));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name.toStdString());
        const auto& row = placed.rows[i];
        const QImage drawn = with.copy(row.text.toRect());
        EXPECT_EQ(drawn, nameAlone(entries[i].name, entries[i].color, row.text, row.baseline, placed.font)
                             .convertToFormat(QImage::Format_ARGB32));
        // The name is written: its colour is there, not only the box.
        bool inColour = false;
        for (int y = 0; y < drawn.height() && !inColour; ++y)
            for (int x = 0; x < drawn.width() && !inColour; ++x)
                inColour = drawn.pixelColor(x, y) == entries[i].color;
        EXPECT_TRUE(inColour);
    }

    chart->setLegendEntries({});
    EXPECT_EQ(chart->capture(size).convertToFormat(QImage::Format_ARGB32), without);
}

TEST(ChartkitLegend, ShrinksOnASmallPlotAndIsLeftOutWhereItWouldCoverMostOfIt)
{
    const std::vector<chartkit::LegendEntry> entries { { "Live", Qt::green }, { "Max Hold", Qt::red },
        { "mic-a.csv", Qt::yellow }, { "mic b (2).csv", Qt::blue } };
    const struct {
        QSizeF plot;
        // A size of 0 marks the cases where place must return no rows at all.
        double pointSize; // 0: no legend
    } cases[] = {
        { { 700, 250 }, 11 },
        { { 220, 130 }, 8 }, // a thumbnail's plot
        { { 120, 60 }, 0 },
        { { 700, 60 }, 0 }, // wide but too low
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plot.width());
        SCOPED_TRACE(c.plot.height());
        const QRectF plot(QPointF(30, 10), c.plot);
        const auto placed = chartkit::detail::LegendPainter::place(entries, plot);
        if (c.pointSize == 0) {
            EXPECT_TRUE(placed.rows.empty());
            continue;
        }
        ASSERT_EQ(placed.rows.size(), entries.size());
        EXPECT_EQ(placed.font.pointSizeF(), c.pointSize);
        EXPECT_TRUE(plot.contains(placed.box));
        // The box takes at most half the plot in each direction, so most of the data stays
        // visible.
        EXPECT_LE(placed.box.width(), plot.width() / 2);
        EXPECT_LE(placed.box.height(), plot.height() / 2);
    }

    // A chart too small for it draws no legend at all.
    auto chart = chartkit::Chart::create();
    auto source = std::make_shared<LegendTestSource>();
    auto line = std::make_shared<chartkit::LineSeries>();
    line->setDataSource(source);
    chart->addSeries(line);
    chart->updateData();
    const QSize tiny(150, 90);
    const QImage without = chart->capture(tiny);
    chart->setLegendEntries(entries);
    EXPECT_EQ(chart->capture(tiny), without);
}
