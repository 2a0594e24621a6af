/*
 * Renders demo-like spectrum scans through all five charts and checks that each chart's image
 * contains the colours expected for its traces. Sweeps are built from a bundled CSV trace plus
 * seeded random noise, so every run draws the same data. After twelve full scans and half of a
 * thirteenth, markers and a threshold are set, and each chart is captured to an image. When the
 * environment variable is set, the five captures are stacked into one PNG.
 */
#include "SAChartFixture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace spectrumtest;

namespace {

// The bundled demo trace: amplitude (dBm) by frequency in half megahertz.
std::map<long, std::int64_t> demoTrace()
{
    // Keys are the frequency in MHz times two, rounded, so each key is one half megahertz. If the
    // resource cannot be opened the map comes back empty, and the size assertion in the test
    // catches that.
    std::map<long, std::int64_t> trace;
    QFile file(QStringLiteral(":/demoTrace1.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return trace;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(u',');
        // Lines without exactly two fields are skipped.
        if (fields.size() == 2)
            trace[std::lround(fields[0].toDouble() * 2)] = fields[1].toLongLong();
    }
    return trace;
}

// Sweeps as the demo analyzer makes them: the stored trace plus −7 … +6 dB of noise, never
// below −120 dBm.
std::vector<std::int64_t> demoSweep(const std::map<long, std::int64_t>& trace, std::uint64_t startHz,
    std::uint64_t stepHz, std::int64_t points, std::mt19937& rng)
{
    std::uniform_int_distribution<std::int64_t> noise(-7, 6);
    std::vector<std::int64_t> sweep;
    for (std::int64_t i = 0; i < points; ++i) {
        const double mhz = static_cast<double>(startHz + static_cast<std::uint64_t>(i) * stepHz) / 1e6;
        // lower_bound takes the first stored point at or above this frequency; past the end of the
        // trace the base level is -110 dBm.
        const auto it = trace.lower_bound(std::lround(mhz * 2));
        const std::int64_t base = it == trace.end() ? -110 : it->second;
        sweep.push_back(std::max<std::int64_t>(base + noise(rng), -120));
    }
    return sweep;
}

bool hasPixel(const QImage& image, bool (*test)(QColor))
{
    // Scans row by row and stops at the first pixel that passes the test.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixelColor(x, y)))
                return true;
    return false;
}

} // namespace

// Demo-like scans of 400–500 MHz in four sub-scans of 112 points (the plan for a 250 kHz
// spacing) drawn by all five charts. With TARNWELL_CHART_SNAPSHOT set to a path, the five charts
// are also written there as one PNG.
TEST(SAChartRender, DemoLikeScansDrawOnAllFiveCharts)
{
    const auto trace = demoTrace();
    ASSERT_GT(trace.size(), 5000u);
    SAChartFixture f(400'000'000, 500'000'000, 396, -75, -20, false);
    // 4 × 112 = 448 slots cover the 396-point scan, so the last sub-scan is clipped as in the
    // manager tests.
    const auto scan = std::make_shared<ScanProperties>(400'000'000, 500'000'000, 28'250'000, 112, 4);
    ASSERT_EQ(scan->pointCount(), 396);
    f.manager->prepareChartsForNewScan(scan);
    // A fixed seed keeps the noise, and so the drawn pixels, the same on every run.
    std::mt19937 rng(2024);
    for (int sweep = 0; sweep < 12; ++sweep)
        for (std::int64_t i = 0; i < 4; ++i) {
            // Each sub-scan starts 28.25 MHz after the previous one, the same value given to
            // ScanProperties.
            const std::uint64_t start = 400'000'000 + static_cast<std::uint64_t>(i) * 28'250'000;
            f.manager->chartSubscan(subscan(demoSweep(trace, start, scan->stepSizeHz(), 112, rng), i, 4));
        }
    // A scan in progress, two markers and a threshold.
    f.manager->chartSubscan(subscan(demoSweep(trace, 400'000'000, scan->stepSizeHz(), 112, rng), 0, 4));
    f.manager->chartSubscan(subscan(demoSweep(trace, 428'250'000, scan->stepSizeHz(), 112, rng), 1, 4));
    auto& ds = f.traceSource();
    ds.markers().updateMarker(ds.markerSeries()->point(0), 433.9, -64.0);
    ds.markers().updateMarker(ds.markerSeries()->point(1), 482.0, -66.0);
    f.manager->updateThreshold(-75);
    f.manager->waitForControlChanges();

    const QSize size(1000, 300);
    const QImage traceImage = f.trace.chart()->capture(size);
    const QImage waterfallImage = f.waterfall.chart()->capture(size);
    const QImage densityImage = f.density.chart()->capture(size);
    const QImage deltaImage = f.delta.chart()->capture(size);
    const QImage thresholdImage = f.threshold_.chart()->capture(size);

    // The colour tests use wide channel bands, so they match a family of shades rather than one
    // exact colour.
    auto red = [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
    auto green = [](QColor c) { return c.green() > 200 && c.red() < 80 && c.blue() < 80; };
    auto orange
        = [](QColor c) { return c.red() > 200 && c.green() > 100 && c.green() < 160 && c.blue() < 60; };
    auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; };
    EXPECT_TRUE(hasPixel(traceImage, red)) << "maximum hold";
    EXPECT_TRUE(hasPixel(traceImage, green)) << "last trace";
    EXPECT_TRUE(hasPixel(traceImage, orange)) << "markers";
    EXPECT_TRUE(hasPixel(waterfallImage, blue)) << "weak readings are blue, not black";
    auto bluish = [](QColor c) { return c.blue() > 200 && c.red() < 60; };
    EXPECT_TRUE(hasPixel(densityImage, bluish)) << "cells hit a few times";
    EXPECT_FALSE(hasPixel(densityImage, red)) << "no cell has 20 hits after 12 scans";
    EXPECT_TRUE(hasPixel(thresholdImage, red));
    EXPECT_TRUE(hasPixel(thresholdImage, green));
    EXPECT_FALSE(deltaImage.isNull());

    if (const QString path = qEnvironmentVariable("TARNWELL_CHART_SNAPSHOT"); !path.isEmpty()) {
        // The five captures are stacked top to bottom in the order trace, waterfall, density,
        // delta and threshold, on a black background.
        QImage sheet(size.width(), size.height() * 5, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Qt::black);
        QPainter painter(&sheet);
        int y = 0;
        for (const QImage* image :
            { &traceImage, &waterfallImage, &densityImage, &deltaImage, &thresholdImage }) {
            painter.drawImage(0, y, *image);
            y += size.height();
        }
        painter.end();
        EXPECT_TRUE(sheet.save(path));
    }
}
