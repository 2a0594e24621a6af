// Speed and memory of the chart kit at the sizes the application draws: 125,000-point traces,
// 51 x 125,000 and 121 x 125,000 heat maps, 125,000 threshold columns.
#include "platform/chartkit/Chart.h"
#include "platform/chartkit/ColumnSeries.h"
#include "platform/chartkit/HeatmapSeries.h"
#include "platform/chartkit/LineSeries.h"
#include "platform/chartkit/SeriesDataSource.h"
#include "platform/chartkit/ValueAxisDataSource.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <fstream>
#include <random>
#include <unistd.h>

using namespace chartkit;

namespace {

constexpr int kPoints = 125000;
constexpr double kStart = 2401;
constexpr double kStop = 2495;

void ensureApp()
{
    static int argc = 1;
    static char name[] = "bench_chartkit";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

double residentMB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double xAt(int i)
{
    return kStart + i * (kStop - kStart) / (kPoints - 1);
}

double amplitude(int i, std::mt19937& rng)
{
    std::uniform_real_distribution<double> noise(-6, 6);
    const double x = xAt(i);
    double a = -105 + noise(rng);
    for (double f : { 2412.0, 2437.0, 2462.0 })
        a = std::max(a, -40 - 0.8 * (x - f) * (x - f) + noise(rng));
    return a;
}

// Answers like the application's data sources: fresh grids of points or cells, fixed axes.
struct Source : SeriesDataSource, ValueAxisDataSource {
    double yMin = -120, yMax = 0;
    int rows = 0; // heat-map rows; 0 for point series
    double rowStart = 0;
    std::vector<double> lineY; // y of every line point

    std::vector<PointData> pointsForSeries(const Series& s) override
    {
        std::vector<PointData> out;
        if (s.tag() == 9) { // two-point threshold line
            out.push_back({ PointState(kStart, -70), {}, {} });
            out.push_back({ PointState(kStop, -70), {}, {} });
            return out;
        }
        out.reserve(kPoints);
        for (int i = 0; i < kPoints; ++i)
            out.push_back(
                { PointState(xAt(i), lineY.empty() ? -120 : lineY[static_cast<std::size_t>(i)]), {}, {} });
        return out;
    }
    std::optional<HeatmapGrid> heatmapForSeries(const HeatmapSeries&) override
    {
        std::vector<double> xs(kPoints), ys(static_cast<std::size_t>(rows));
        for (int i = 0; i < kPoints; ++i)
            xs[static_cast<std::size_t>(i)] = xAt(i);
        for (int r = 0; r < rows; ++r)
            ys[static_cast<std::size_t>(r)] = rowStart + r;
        return HeatmapGrid(std::move(xs), std::move(ys));
    }
    std::optional<double> minimumForAxis(const ValueAxis& a) override
    {
        return a.kind() == AxisKind::X ? kStart : yMin;
    }
    std::optional<double> maximumForAxis(const ValueAxis& a) override
    {
        return a.kind() == AxisKind::X ? kStop : yMax;
    }
    std::optional<double> stepForAxis(const ValueAxis& a) override
    {
        return a.kind() == AxisKind::X ? (kStop - kStart) * 0.0625 : 10.0;
    }
    std::optional<QString> textForValue(double v, const ValueAxis& a) override
    {
        return a.kind() == AxisKind::X ? QString::asprintf("%.1f", v) : QString::number(static_cast<long>(v));
    }
};

void setUp(Chart& chart, const std::shared_ptr<Source>& source)
{
    chart.setShouldAntialias(true);
    chart.setMargin({ 0, 5, -10, -10 });
    chart.cartesianSystem().xAxis().setDataSource(source);
    chart.cartesianSystem().yAxis().setDataSource(source);
}

std::vector<float> waterfallCells(int rows, std::mt19937& rng)
{
    std::vector<float> cells(static_cast<std::size_t>(kPoints) * static_cast<std::size_t>(rows));
    for (int i = 0; i < kPoints; ++i)
        for (int r = 0; r < rows; ++r) {
            const double a = amplitude(i, rng);
            cells[static_cast<std::size_t>(i) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(r)]
                = static_cast<float>(a < -100 ? 0.3
                        : a > -50             ? 1000
                                              : a * 19.994 + 1999.7);
        }
    return cells;
}

BrushScale spectrumScale()
{
    std::vector<Brush> brushes { Brush(Qt::black) };
    for (int run = 0; run < 4; ++run)
        for (int i = 0; i < 256; ++i) {
            const double t = i / 255.0;
            const QColor c = run == 0 ? QColor::fromRgbF(0, t, 1)
                : run == 1            ? QColor::fromRgbF(0, 1, 1 - t)
                : run == 2            ? QColor::fromRgbF(t, 1, 0)
                                      : QColor::fromRgbF(1, 1 - t, 0);
            brushes.emplace_back(c);
        }
    std::vector<double> bounds;
    for (int i = 0; i <= 1023; ++i)
        bounds.push_back(i * 1000.0 / 1023);
    return BrushScale(std::move(brushes), std::move(bounds));
}

// Paints the chart into a 1920 x 1080 image after one streamed change, so nothing is reused
// from an earlier frame.
void paintLoop(benchmark::State& state, Chart& chart, const std::function<void(int)>& change)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        chart.beginTransaction();
        change(n++);
        chart.streamData();
        chart.endTransaction();
        state.ResumeTiming();
        QPainter painter(&image);
        chart.render(painter, QRectF(0, 0, 1920, 1080));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PaintThreeTraces(benchmark::State& state)
{
    ensureApp();
    std::mt19937 rng(1);
    auto chart = Chart::create();
    auto source = std::make_shared<Source>();
    source->yMax = -20;
    for (int i = 0; i < kPoints; ++i)
        source->lineY.push_back(amplitude(i, rng));
    setUp(*chart, source);
    std::vector<std::shared_ptr<LineSeries>> lines;
    for (QColor c : { QColor(Qt::red), QColor(Qt::green), QColor(Qt::white) }) {
        auto s = std::make_shared<LineSeries>();
        s->setBrush(Brush(c));
        s->setLineThickness(0.7);
        s->setDataSource(source);
        chart->addSeries(s);
        lines.push_back(s);
    }
    chart->updateData();
    paintLoop(
        state, *chart, [&](int n) { lines[2]->point(static_cast<std::size_t>(n % kPoints)).setY(-60); });
}
BENCHMARK(BM_PaintThreeTraces)->Unit(benchmark::kMillisecond);

void BM_PaintHeatmap(benchmark::State& state)
{
    ensureApp();
    const int rows = static_cast<int>(state.range(0));
    std::mt19937 rng(2);
    auto chart = Chart::create();
    auto source = std::make_shared<Source>();
    source->rows = rows;
    source->rowStart = rows == 121 ? -120 : 0;
    source->yMin = source->rowStart;
    source->yMax = source->rowStart + rows - 1;
    setUp(*chart, source);
    auto heat = std::make_shared<HeatmapSeries>();
    heat->setScale(spectrumScale());
    heat->setDataSource(source);
    chart->addSeries(heat);
    chart->updateData();
    heat->setCellValues(0, waterfallCells(rows, rng));
    paintLoop(state, *chart, [&](int n) { heat->setCellValue(static_cast<std::size_t>(n), 500); });
}
BENCHMARK(BM_PaintHeatmap)->Arg(51)->Arg(121)->Unit(benchmark::kMillisecond);

// The threshold chart's recolour: every column against a new threshold, in one transaction.
void BM_ThresholdRecolour(benchmark::State& state)
{
    ensureApp();
    std::mt19937 rng(3);
    auto chart = Chart::create();
    auto source = std::make_shared<Source>();
    for (int i = 0; i < kPoints; ++i)
        source->lineY.push_back(amplitude(i, rng) + 120);
    setUp(*chart, source);
    auto columns = std::make_shared<ColumnSeries>();
    columns->setDataSource(source);
    chart->addSeries(columns);
    chart->updateData();
    const Brush red(Qt::red), green(Qt::green);
    std::vector<std::optional<Brush>> brushes(kPoints);
    int threshold = -70;
    for (auto _ : state) {
        threshold = threshold == -70 ? -60 : -70;
        chart->beginTransaction();
        const auto states = columns->states();
        for (std::size_t i = 0; i < states.size(); ++i)
            brushes[i] = states[i].y() > threshold + 120 ? red : green;
        columns->setBrushes(0, brushes);
        chart->streamData();
        chart->endTransaction();
    }
}
BENCHMARK(BM_ThresholdRecolour)->Unit(benchmark::kMillisecond);

// The five charts of spectrum analysis reloaded in full: 3 traces, a 51-row waterfall, a 121-row
// density, a delta line and the threshold columns (about 22 million points and cells).
void BM_FullReloadFiveCharts(benchmark::State& state)
{
    ensureApp();
    const double before = residentMB();
    std::vector<std::shared_ptr<Chart>> charts;
    std::vector<std::shared_ptr<Source>> sources;
    auto add = [&](const std::shared_ptr<Source>& source, std::vector<std::shared_ptr<Series>> series) {
        auto chart = Chart::create();
        setUp(*chart, source);
        for (auto& s : series) {
            s->setDataSource(source);
            chart->addSeries(s);
        }
        charts.push_back(chart);
        sources.push_back(source);
    };
    auto lineSource = std::make_shared<Source>();
    auto threshold = std::make_shared<LineSeries>();
    threshold->setTag(9);
    add(lineSource,
        { std::make_shared<LineSeries>(), std::make_shared<LineSeries>(), std::make_shared<LineSeries>(),
            threshold });
    auto waterfall = std::make_shared<Source>();
    waterfall->rows = 51;
    auto heat1 = std::make_shared<HeatmapSeries>();
    heat1->setScale(spectrumScale());
    add(waterfall, { heat1 });
    auto density = std::make_shared<Source>();
    density->rows = 121;
    density->rowStart = -120;
    auto heat2 = std::make_shared<HeatmapSeries>();
    heat2->setScale(spectrumScale());
    add(density, { heat2 });
    add(std::make_shared<Source>(), { std::make_shared<LineSeries>() });
    auto thresholdLine = std::make_shared<LineSeries>();
    thresholdLine->setTag(9);
    add(std::make_shared<Source>(), { std::make_shared<ColumnSeries>(), thresholdLine });

    std::size_t points = 0;
    for (auto _ : state) {
        for (auto& c : charts)
            c->updateData();
        points = 0;
        for (auto& c : charts)
            for (auto& s : c->series())
                points += s->pointCount();
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["resident_MB"] = residentMB() - before;
}
BENCHMARK(BM_FullReloadFiveCharts)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
