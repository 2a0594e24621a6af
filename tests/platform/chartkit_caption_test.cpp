#include "platform/chartkit/Chart.h"
#include "platform/chartkit/ChartRenderer.h"
#include "platform/chartkit/ValueAxisDataSource.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>
#include <optional>

using namespace chartkit;

namespace {

// Solid blocks: the caption's ink runs unbroken from end to end, so a cut shows at the edge.
QString caption()
{
    return QString(12, QChar(0x2588));
}

struct NamedAxes : ValueAxisDataSource {
    std::optional<double> minimumForAxis(const ValueAxis&) override { return -120; }
    std::optional<double> maximumForAxis(const ValueAxis&) override { return 0; }
    std::optional<double> stepForAxis(const ValueAxis&) override { return 20; }
    std::optional<QString> nameForAxis(const ValueAxis& axis) override
    {
        return axis.kind() == AxisKind::Y ? caption() : QStringLiteral("Frequency (MHz)");
    }
};

// Rows of the Y caption's ink (the only magenta on the chart) left of the tick labels.
struct Ink {
    int top = -1;
    int bottom = -1;
};
Ink captionInk(const QImage& image, double leftOf)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < static_cast<int>(leftOf); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 96 && c.blue() > 96 && c.green() < 48) {
                if (ink.top < 0)
                    ink.top = y;
                ink.bottom = y;
            }
        }
    return ink;
}

} // namespace

// The Y caption is never cut off: on a tall chart it stays centred on the plot at its own size;
// on a chart a little less high it moves to stay inside; on a chart less high than the caption is
// long it is drawn smaller.
TEST(ChartkitCaption, TheYCaptionIsWholeAtAnyChartHeight)
{
    auto chart = Chart::create();
    auto axes = std::make_shared<NamedAxes>();
    ValueAxis& y = chart->cartesianSystem().yAxis();
    chart->cartesianSystem().xAxis().setDataSource(axes);
    y.setDataSource(axes);
    y.setCaptionTextColor(Qt::magenta);
    QFont font = y.captionFont();
    font.setPixelSize(14);
    y.setCaptionFont(font);
    chart->updateData();
    const double length = QFontMetricsF(font).horizontalAdvance(caption());

    for (const int height : { 600, static_cast<int>(length) + 40, static_cast<int>(length) - 30, 60 }) {
        SCOPED_TRACE(height);
        const QSize size(500, height);
        const QImage image = chart->capture(size);
        const auto layout = detail::ChartRenderer().layout(*chart->frame(), QRectF(QPointF(0, 0), QSizeF(size)));
        const Ink ink = captionInk(image, layout.plot.left() - 20);
        ASSERT_GE(ink.top, 0);
        EXPECT_GE(ink.top, 1);
        EXPECT_LE(ink.bottom, height - 2);
        if (height == 600) {
            EXPECT_NEAR((ink.top + ink.bottom) / 2.0, layout.plot.center().y(), 3);
            EXPECT_NEAR(ink.bottom - ink.top, length, 4);
        }
        // Drawn smaller only when the chart is less high than the caption is long, and then not
        // much smaller than the chart is high.
        EXPECT_GT(ink.bottom - ink.top, std::min(length, height - 4.0) * 0.8);
        EXPECT_LT(ink.bottom - ink.top, length + 2);
    }
}
