// The data layer on its own: every mode's chart manager built and fed with no window, as a log kept
// unattended runs it. The headers come first (and this file is compiled alone), so that a widget
// header reaching the chart managers or data sources fails the build here.
#include "modes/ChartManager.h"
#include "monitoring/LoggingChartManager.h"
#include "monitoring/MonBandChartManager.h"
#include "monitoring/MonFreqChartManager.h"
#include "spectrum/SAChartManager.h"
#ifdef QWIDGET_H
#error "a chart manager or data source includes a widget header"
#endif

#include "MonitoringTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using namespace monitoringtest;

namespace {

// Where progress and the cursor's coordinates would go on a window.
struct Shown {
    std::shared_ptr<std::vector<int>> progress = std::make_shared<std::vector<int>>();
    std::shared_ptr<QStringList> coordinates = std::make_shared<QStringList>();
};

} // namespace

TEST(WindowlessCharts, EveryChartManagerChartsWithNoWidget)
{
    ASSERT_TRUE(QApplication::allWidgets().isEmpty());
    Shown shown;

    SAChartManager spectrum(100'000'000, 200'000'000, 112, {}, -70, -20, false);
    spectrum.setProgressShown([p = shown.progress](int value) { p->push_back(value); });
    spectrum.setCoordinatesShown([c = shown.coordinates](const QString& text) { c->append(text); });
    spectrum.prepareChartsForNewScan(scantest::scanOf(300, 112, 3));
    for (std::int64_t i = 0; i < 3; ++i)
        spectrum.chartSubscan(subscan(scantest::flat(112, -90 + 10 * i), i, 3));
    std::vector<int> stitched(112, -90);
    stitched.insert(stitched.end(), 112, -80);
    stitched.insert(stitched.end(), 76, -70);
    EXPECT_EQ(spectrum.getLastTrace(), stitched);
    EXPECT_EQ(spectrum.waterfallDataSource()->series()->pointCount(), 51u * 300u);
    // The cursor reports to the callback: a move shows the coordinates, a new scan empties them.
    auto& trace = *spectrum.traceDataSource();
    trace.crosshair()->setXHairValue(133.926);
    trace.crosshair()->setYHairValue(-71.8);
    trace.cursor().crosshairDidMove(*trace.crosshair());
    EXPECT_TRUE(scantest::processEventsUntil(
        [&] { return !shown.progress->empty() && shown.progress->back() == 100; }));
    spectrum.prepareChartsForNewScan(scantest::scanOf(300, 112, 3));
    EXPECT_TRUE(scantest::processEventsUntil([&] { return shown.coordinates->size() == 2; }));
    EXPECT_EQ(*shown.coordinates, (QStringList { QStringLiteral("133.93 MHz, -71 dBm    "), QString() }));

    MonFreqChartManager frequencies(nullptr, nullptr, -100);
    frequencies.prepareChartsForNewScan(scanOf(40), { frequency("1", "100"), frequency("2", "105") });
    frequencies.chartSubscan(subscan(ramp(40)));
    EXPECT_EQ(frequencies.amplitudeDict(), (MonitoredAmplitudes { { 1, -109 }, { 2, -89 } }));
    EXPECT_EQ(frequencies.firstHeatmapChartDataSource()->colorValue(0, 1), Red);

    MonBandChartManager bands(nullptr, nullptr, -100);
    bands.prepareChartsForNewScan(scanOf(40), { band("1", "100", "102") });
    bands.chartSubscan(subscan(ramp(40)));
    EXPECT_EQ(bands.amplitudeDict(), (MonitoredAmplitudes { { 1, -102 } }));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    LoggingChartManager logging(100'000'000, 200'000'000, 100, nullptr);
    logging.setFileURL(path);
    logging.prepareChartsForNewScan(scanOf(40, 100'000'000, 250'000, 14, 3));
    for (std::int64_t i = 0; i < 3; ++i)
        logging.chartSubscan(subscan(ramp(14, -100), i, 3));
    logging.waitForLogWrites();
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count('\n'), 3 + 1 + 1); // three empty lines, the header, one row

    EXPECT_TRUE(QApplication::allWidgets().isEmpty());
}
