#include "MonitoringTestSupport.h"
#include "monitoring/MonFreqChartManager.h"
#include "monitoring/MonitoredWaterfallDataSource.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace monitoringtest;

namespace {

// Counts the pixels of `image` within `rect` close to `color`.
int pixelsNear(const QImage& image, const QRect& rect, const QColor& color)
{
    int count = 0;
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y)
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) < 40 && std::abs(c.green() - color.green()) < 40
                && std::abs(c.blue() - color.blue()) < 40)
                ++count;
        }
    return count;
}

// Both monitored charts of a frequencies view after a few scans, items below and above the
// threshold, the pointer on one column. Set TARNWELL_PNG_DIR to keep the picture.
TEST(MonitoredChartRender, BothChartsShowColumnsMarkersCellsAndATooltip)
{
    QWidget window;
    window.resize(900, 700);
    auto* layout = new QVBoxLayout(&window);
    auto* columns = new chartkit::ChartView;
    auto* waterfall = new chartkit::ChartView;
    layout->addWidget(columns);
    layout->addWidget(waterfall);
    window.show();
    MonFreqChartManager manager(columns->chart(), waterfall->chart(), -70);

    // 2.4 GHz band, 250 kHz apart; items 1 to 8, every second one strong.
    auto scan = scanOf(400, 2'400'000'000, 250'000);
    std::vector<MonitoredFrequency> items;
    for (int k = 1; k <= 8; ++k)
        items.push_back(frequency(QString::number(k), QString::number(2400 + k * 10), QStringLiteral("Mic %1").arg(k)));
    manager.prepareChartsForNewScan(scan, items);
    for (int s = 0; s < 6; ++s) {
        std::vector<std::int64_t> a(400, -110);
        for (int k = 1; k <= 8; ++k)
            a[static_cast<std::size_t>(k * 40)] = (k % 2 == 0) ? -40 - s * 3 : -95 + s;
        manager.chartSubscan(subscan(a));
    }
    QApplication::processEvents();
    hover(*columns, 4, 30);
    ASSERT_TRUE(manager.firstColumnChartDataSource()->tooltipDisplayed());

    const QImage image = window.grab().toImage();
    if (const QByteArray dir = qgetenv("TARNWELL_PNG_DIR"); !dir.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("monitored-charts.png")));

    const QRect top(columns->geometry());
    const QRect bottom(waterfall->geometry());
    EXPECT_GT(pixelsNear(image, top, Qt::red), 200);
    EXPECT_GT(pixelsNear(image, top, Qt::green), 200);
    EXPECT_GT(pixelsNear(image, top, QColor(255, 128, 0)), 10); // peak markers
    EXPECT_GT(pixelsNear(image, top, Qt::white), 2000); // the tooltip box
    EXPECT_GT(pixelsNear(image, bottom, Qt::red), 200);
    EXPECT_GT(pixelsNear(image, bottom, Qt::green), 200);
}

// Every item's cell is centred on the item's number on the axis, where its label stands, and no
// cell is wider than another.
TEST(MonitoredChartRender, WaterfallCellsAreCentredOnTheirItemLabels)
{
    chartkit::ChartView view;
    view.resize(760, 320);
    view.show();
    constexpr std::int64_t items = 5;
    const auto waterfall = MonitoredWaterfallDataSource::create(
        view.chart(), items, 1, items + 1, -60, MonitoredWaterfallDataSource::ItemType::MonitoredFrequency);
    waterfall->updateMonitoredWaterfall({ { 1, -10 }, { 2, -10 }, { 3, -10 }, { 4, -10 }, { 5, -10 } });
    QApplication::processEvents();
    const QImage image = view.grab().toImage();
    ASSERT_EQ(image.width(), view.width()) << "one pixel a unit";

    // The red runs across the newest row.
    const int row = qRound(view.positionForValue(1, 0.25).y());
    std::vector<std::pair<int, int>> runs; // [first, last] pixel
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, row);
        if (c.red() < 200 || c.green() > 60)
            continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.push_back({ x, x });
    }
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(items));

    // The labels: the white text below the plot, between the tick marks and the axis title.
    const QRectF plot = view.plotRect();
    const double itemWidth = view.positionForValue(2, 0).x() - view.positionForValue(1, 0).x();
    for (std::int64_t item = 1; item <= items; ++item) {
        SCOPED_TRACE(item);
        const auto [first, last] = runs[static_cast<std::size_t>(item - 1)];
        const double itemX = view.positionForValue(static_cast<double>(item), 0).x();
        EXPECT_NEAR((first + last + 1) / 2.0, itemX, 1.5);
        EXPECT_NEAR(last + 1 - first, runs[1].second + 1 - runs[1].first, 1.0);
        double sum = 0;
        int count = 0;
        for (int y = qRound(plot.bottom()) + 6; y < qRound(plot.bottom()) + 22 && y < image.height(); ++y)
            for (int x = qRound(itemX - itemWidth / 2); x < qRound(itemX + itemWidth / 2); ++x)
                if (image.pixelColor(x, y).lightness() > 128) {
                    sum += x + 0.5;
                    ++count;
                }
        ASSERT_GT(count, 0);
        EXPECT_NEAR(sum / count, itemX, 2.0) << "the label's centre";
    }
}

} // namespace
