#include "SAChartFixture.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <string>

using namespace spectrumtest;

namespace {

std::vector<double> xs(const chartkit::PointSeries& series)
{
    std::vector<double> out;
    for (const auto& s : series.states())
        out.push_back(s.x());
    return out;
}

// The X of every point of every chart whose points follow the scan's frequencies.
struct ChartXs {
    std::string chart;
    std::vector<double> values;
};

std::vector<ChartXs> pointXsOfEveryChart(SAChartFixture& f)
{
    auto& trace = f.traceSource();
    return {
        { "trace: in progress", xs(*trace.currentSeries()) },
        { "trace: last", xs(*trace.previousSeries()) },
        { "trace: maximum", xs(*trace.maxSeries()) },
        { "waterfall", f.waterfallSource().series()->grid().columnXs() },
        { "density", f.densitySource().series()->grid().columnXs() },
        { "delta", xs(*f.deltaSource().series()) },
        { "threshold: columns", xs(*f.thresholdSource().series()) },
        { "threshold: line", xs(*f.thresholdSource().thresholdSeries()) },
    };
}

// The five charts' views with their data sources.
std::vector<std::pair<chartkit::ChartView*, SpectrumDataSource*>> viewsAndSources(SAChartFixture& f)
{
    return { { &f.trace, &f.traceSource() }, { &f.waterfall, &f.waterfallSource() },
        { &f.density, &f.densitySource() }, { &f.delta, &f.deltaSource() },
        { &f.threshold_, &f.thresholdSource() } };
}

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance,
    const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << ", point " << i;
}

void send(chartkit::ChartView& view, QEvent::Type type, QPointF at)
{
    const bool press = type == QEvent::MouseButtonPress;
    QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton, press ? Qt::LeftButton : Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

// The highest pixel of the green last-complete trace as the view draws it.
std::optional<QPoint> topOfLastTrace(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 120 && c.red() < 80 && c.blue() < 80)
                return QPoint(x, y);
        }
    return std::nullopt;
}

} // namespace

// Axis bounds and the points of a chart built for a range (before any scan) are the exact
// quotient of the hertz by 1,000,000, the points spread evenly from the start to the stop.
TEST(FrequencyAxis, BoundsAndPointsUseTheExactRangeOnEveryChart)
{
    struct Case {
        const char* name;
        std::uint64_t startHz, stopHz;
        std::int64_t points;
        double step;
        std::vector<double> pointXs;
    };
    const Case cases[] = {
        { "whole megahertz", 100'000'000, 200'000'000, 5, 6.25, { 100, 125, 150, 175, 200 } },
        { "fractional ends", 2'401'500'000, 2'495'700'000, 4, 5.8875, { 2401.5, 2432.9, 2464.3, 2495.7 } },
        { "FM band", 88'500'000, 107'900'000, 3, 1.2125, { 88.5, 98.2, 107.9 } },
        { "span under a megahertz", 433'920'000, 434'170'000, 2, 0.015625, { 433.92, 434.17 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SAChartFixture f(c.startHz, c.stopHz, c.points);
        const double start = static_cast<double>(c.startHz) / 1e6;
        const double stop = static_cast<double>(c.stopHz) / 1e6;
        for (const auto& [view, source] : viewsAndSources(f)) {
            const auto& axis = view->chart()->cartesianSystem().xAxis();
            EXPECT_DOUBLE_EQ(axis.minimum(), start);
            EXPECT_DOUBLE_EQ(axis.maximum(), stop);
            EXPECT_DOUBLE_EQ(*source->stepForAxis(axis), c.step);
        }
        for (const auto& chart : pointXsOfEveryChart(f))
            expectNear(chart.values, c.pointXs, 1e-9, chart.chart);
        // Marker slots sit at the spacing of the points, out of sight.
        EXPECT_NEAR(f.traceSource().markerSeries()->states()[1].x(), c.pointXs[1], 1e-9);
        const auto threshold = xs(*f.traceSource().thresholdSeries());
        EXPECT_EQ(threshold, (std::vector<double> { start, stop }));
    }
}

// Tick labels carry the decimals the step and the start need, no finer than the point spacing tells
// apart, so that evenly spaced ticks read evenly; every chart labels its axis alike.
TEST(FrequencyAxis, TickLabelsCarryTheDecimalsTheStepNeeds)
{
    struct Case {
        const char* name;
        std::uint64_t startHz, stopHz;
        std::int64_t points;
        std::vector<const char*> labels; // of the first ticks, from the start
    };
    const Case cases[] = {
        { "fractional range, 22.5 kHz spacing: hundredths", 100'250'000, 102'750'000, 112,
            { "100.25", "100.41", "100.56", "100.72", "100.88", "101.03", "101.19", "101.34", "101.50", "101.66",
                "101.81", "101.97", "102.12", "102.28", "102.44", "102.59", "102.75" } },
        { "0.9 MHz spacing: tenths, ties as printf rounds them", 400'000'000, 500'000'000, 112,
            { "400.0", "406.2", "412.5", "418.8", "425.0" } },
        { "1 kHz spacing: thousandths", 433'000'000, 435'000'000, 2001, { "433.000", "433.125", "433.250" } },
        { "start with hundredths, step in halves", 100'250'000, 108'250'000, 1001,
            { "100.25", "100.75", "101.25" } },
        { "whole megahertz", 2'400'000'000, 2'416'000'000, 112, { "2400.0", "2401.0", "2402.0" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SAChartFixture f(c.startHz, c.stopHz, c.points);
        for (const auto& [view, source] : viewsAndSources(f)) {
            const auto& axis = view->chart()->cartesianSystem().xAxis();
            const double step = *source->stepForAxis(axis);
            for (std::size_t k = 0; k < c.labels.size(); ++k)
                EXPECT_EQ(source->textForValue(axis.minimum() + static_cast<double>(k) * step, axis),
                    QString::fromLatin1(c.labels[k]))
                    << k;
        }
    }
    // The scan's own spacing, once planned, sets the finest decimal: 1 kHz points show thousandths.
    SAChartFixture f(433'000'000, 435'000'000, 112);
    const auto& axis = f.trace.chart()->cartesianSystem().xAxis();
    EXPECT_EQ(f.traceSource().textForValue(433.125, axis), QStringLiteral("433.12"));
    f.manager->prepareChartsForNewScan(std::make_shared<ScanProperties>(433'000'000, 435'000'000, 112'000, 112, 18));
    EXPECT_EQ(f.traceSource().textForValue(433.125, axis), QStringLiteral("433.125"));
}

// Once a scan is planned, every point lies at the frequency the scan record gives it (the one
// the exports write), so reference and comparison traces saved from a scan line up with it and
// lie within the axis.
TEST(FrequencyAxis, PointsOfAScanLieAtItsOwnFrequencies)
{
    struct Case {
        const char* name;
        std::shared_ptr<ScanProperties> scan;
    };
    const Case cases[] = {
        { "FM band, one sub-scan", std::make_shared<ScanProperties>(88'500'000, 107'900'000, 19'400'000, 112, 1) },
        { "FM band, three sub-scans",
            std::make_shared<ScanProperties>(88'500'000, 107'900'000, 6'600'000, 112, 3) },
        { "fractional ends", std::make_shared<ScanProperties>(2'401'500'000, 2'495'700'000, 28'250'000, 112, 4) },
        { "whole megahertz", scanOf(300, 112, 3) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SAChartFixture f;
        f.manager->prepareChartsForNewScan(c.scan);
        const std::vector<double> frequencies = *f.manager->getScanFrequenciesMHz();
        ASSERT_EQ(static_cast<std::int64_t>(frequencies.size()), c.scan->pointCount());
        for (const auto& chart : pointXsOfEveryChart(f))
            expectNear(chart.values, frequencies, 1e-9, chart.chart);
        const auto& axis = f.trace.chart()->cartesianSystem().xAxis();
        EXPECT_DOUBLE_EQ(axis.minimum(), static_cast<double>(c.scan->startFreqHz()) / 1e6);
        EXPECT_DOUBLE_EQ(axis.maximum(), static_cast<double>(c.scan->stopFreqHz()) / 1e6);
        EXPECT_LE(frequencies.back(), axis.maximum()) << "the last point is not cut off";

        // A trace saved from this scan and loaded back as reference and comparison.
        const std::vector<int> amplitudes(frequencies.size(), -80);
        f.manager->addReferenceTrace(frequencies, amplitudes);
        f.manager->compareTraces(frequencies, amplitudes, frequencies, amplitudes);
        const auto live = xs(*f.traceSource().previousSeries());
        expectNear(xs(*f.traceSource().referenceSeries()), live, 1e-9, "reference");
        expectNear(xs(*f.traceSource().compareSeries1()), live, 1e-9, "comparison");
    }
}

// The user clicks the top of a carrier as the trace chart draws it: the marker reads the
// carrier's frequency (the one an export writes for it) to within half a point's spacing.
TEST(FrequencyAxis, AMarkerOnACarrierReadsTheCarriersFrequency)
{
    struct Case {
        const char* name;
        std::shared_ptr<ScanProperties> scan;
        std::size_t carrier; // point index
    };
    const auto fm = std::make_shared<ScanProperties>(88'500'000, 107'900'000, 19'400'000, 112, 1);
    const auto ism = std::make_shared<ScanProperties>(2'401'500'000, 2'495'700'000, 94'200'000, 112, 1);
    const Case cases[] = {
        { "FM band, 92.83 MHz", fm, 25 },
        { "FM band, near the start", fm, 3 },
        { "FM band, near the stop", fm, 108 },
        { "fractional ends, middle", ism, 60 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SAChartFixture f(c.scan->startFreqHz(), c.scan->stopFreqHz());
        f.manager->prepareChartsForNewScan(c.scan);
        auto sweep = flat(static_cast<std::size_t>(c.scan->pointCount()), -110);
        sweep[c.carrier] = -40;
        f.manager->chartSubscan(subscan(sweep, 0));

        const auto top = topOfLastTrace(f.trace.grab().toImage());
        ASSERT_TRUE(top);
        send(f.trace, QEvent::MouseButtonPress, QPointF(*top));
        send(f.trace, QEvent::MouseButtonRelease, QPointF(*top));

        const auto marker = f.traceSource().markerSeries()->point(0);
        ASSERT_GE(marker.state().y(), -120.0) << "a marker was placed";
        const double carrierMHz = (*f.manager->getScanFrequenciesMHz())[c.carrier];
        const double spacingMHz = static_cast<double>(c.scan->stepSizeHz()) / 1e6;
        EXPECT_NEAR(marker.state().x(), carrierMHz, spacingMHz / 2);
        EXPECT_EQ(tooltipText(marker),
            QString::asprintf("%.2f MHz, %d dBm", marker.state().x(), static_cast<int>(marker.state().y())));
    }
}
