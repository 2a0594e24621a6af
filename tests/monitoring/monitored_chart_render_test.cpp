#include "MonitoringTestSupport.h"
#include "monitoring/MonFreqChartManager.h"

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
    MonFreqChartManager manager(columns, waterfall, -70);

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

} // namespace
