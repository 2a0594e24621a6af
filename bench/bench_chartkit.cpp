// Speed of the chart kit at the sizes the application draws: 125,000-point traces, 51 x 125,000
// and 121 x 125,000 heat maps, 125,000 threshold columns. Run pinned to one core, with
// repetitions: taskset -c 0 bench_chartkit --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "BenchApp.h"
#include "platform/chartkit/Chart.h"
#include "platform/chartkit/ColumnSeries.h"
#include "platform/chartkit/HeatmapSeries.h"
#include "platform/chartkit/LineSeries.h"
#include "platform/chartkit/SeriesDataSource.h"
#include "platform/chartkit/ValueAxisDataSource.h"

#include "platform/chartkit/ChartView.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <unistd.h>

using namespace chartkit;

namespace {

// Every trace, heat-map row and column series in this file has this many points. The x spacing is
// (kStop - kStart) / (kPoints - 1), which is 94 / 124999, about 0.00075 per point.
constexpr int kPoints = 125000;
constexpr double kStart = 2401;
constexpr double kStop = 2495;

// Reads the second field of /proc/self/statm, the resident page count, and scales it by the page
// size into MiB. For example, 25,600 pages of 4,096 bytes give 100. If the file cannot be read,
// resident stays 0 and the result is 0.
double residentMB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Spaces the points evenly, so that i = 0 gives kStart and i = kPoints - 1 gives kStop exactly.
// For example, i = 62,500 gives 2401 + 62500 * 94 / 124999, about 2448.0.
double xAt(int i)
{
    return kStart + i * (kStop - kStart) / (kPoints - 1);
}

// Takes the highest of a noisy floor near -105 and three noisy parabolic peaks near -40. Ten units
// from a peak centre, that peak falls to -40 - 80 = -120, below the floor. Each call draws four
// numbers from rng, so the values depend on the order of calls on the same generator.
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
    // These are the y axis's fixed limits, which minimumForAxis and maximumForAxis return for
    // every axis that is not x.
    double yMin = -120, yMax = 0;
    int rows = 0; // heat-map rows; 0 for point series
    double rowStart = 0;
    std::vector<double> lineY; // y of every line point

    // A series tagged 9 gets a flat two-point line at -70 across the whole x range. Any other
    // series gets kPoints points, at -120 while lineY is empty. When lineY is filled, it needs at
    // least kPoints values.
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
    // Builds a new grid on every call: kPoints x positions and one y per row, counting up by 1
    // from rowStart. For example, rows = 121 with rowStart = -120 gives rows -120 to 0, while rows
    // = 51 with rowStart 0 gives 0 to 50.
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
    // The x step is a sixteenth of the span, 94 * 0.0625 = 5.875.
    std::optional<double> stepForAxis(const ValueAxis& a) override
    {
        return a.kind() == AxisKind::X ? (kStop - kStart) * 0.0625 : 10.0;
    }
    // X labels keep one decimal. Y labels are cast to long, which truncates toward zero, so -65.7
    // shows as "-65".
    std::optional<QString> textForValue(double v, const ValueAxis& a) override
    {
        return a.kind() == AxisKind::X ? QString::asprintf("%.1f", v) : QString::number(static_cast<long>(v));
    }
};

// Both axes of the Cartesian system share the one source, so a single object answers for both
// kinds of axis.
void setUp(Chart& chart, const std::shared_ptr<ValueAxisDataSource>& source)
{
    chart.setShouldAntialias(true);
    chart.setMargin({ 0, 5, -10, -10 });
    chart.cartesianSystem().xAxis().setDataSource(source);
    chart.cartesianSystem().yAxis().setDataSource(source);
}

// Builds 1 black brush plus 4 runs of 256 ramped colours, 1,025 in all: blue to cyan, cyan to
// green, green to yellow, then yellow to red. It pairs them with 1,024 bounds spread evenly from 0
// to 1000, about 0.978 apart.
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

// The peer-work cases: the same work that general-purpose Qt chart libraries were measured
// doing (see the definitions kept with their figures), drawn by a chart view's renderer, which
// keeps its caches across frames as on screen.
std::vector<double> spectrum(int n, unsigned seed)
{
    // Seeding per call makes the same seed always give the same trace. The trace has 39 peaks at i
    // = c * n / 40, each with height -40 - c. Here d counts points from the centre in units of 30,
    // so 30 points off a peak the value drops by 4. The result is clamped at -120.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-7, 6);
    std::vector<double> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / n;
        double s = -105 + noise(rng);
        for (int c = 1; c <= 39; ++c) {
            const double d = (x - c / 40.0) * n / 30;
            s = std::max(s, -40 - c - 4 * d * d);
        }
        out[static_cast<std::size_t>(i)] = std::max(-120.0, s);
    }
    return out;
}

// Maps a level onto the 0 to 1000 bounds of spectrumScale. The linear part meets both clamps: -100
// gives -1999.4 + 1999.7 = 0.3, and -50 gives -999.7 + 1999.7 = 1000.
float colorValue(double dBm)
{
    return static_cast<float>(dBm < -100 ? 0.3 : dBm > -50 ? 1000 : dBm * 19.994 + 1999.7);
}

struct PeerSource : SeriesDataSource, ValueAxisDataSource {
    int n = 0;
    double yMin = -120, yMax = 0;
    std::vector<std::vector<double>> ys; // by series tag
    int rows = 0;

    // Places point i at 2400 + 100 * i / n. The last point sits at 2500 - 100 / n, so n must not
    // be zero.
    double x(int i) const { return 2400 + 100.0 * i / n; }
    // Uses the series tag as the index into ys, and at() throws for a tag that has no entry. Only
    // the state of each point is set; the other fields keep their defaults.
    std::vector<PointData> pointsForSeries(const Series& s) override
    {
        const auto& y = ys.at(static_cast<std::size_t>(s.tag()));
        std::vector<PointData> out(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            out[static_cast<std::size_t>(i)].state = PointState(x(i), y[static_cast<std::size_t>(i)]);
        return out;
    }
    std::optional<HeatmapGrid> heatmapForSeries(const HeatmapSeries&) override
    {
        std::vector<double> xs(static_cast<std::size_t>(n)), rowYs(static_cast<std::size_t>(rows));
        for (int i = 0; i < n; ++i)
            xs[static_cast<std::size_t>(i)] = x(i);
        for (int r = 0; r < rows; ++r)
            rowYs[static_cast<std::size_t>(r)] = r;
        return HeatmapGrid(std::move(xs), std::move(rowYs));
    }
    // Fits the value axis to the data's lowest and highest value, as the peers fit theirs; a
    // column chart's range takes in the columns' base, 0, as well.
    void fitValueAxis(bool withBase = false)
    {
        // Starting from the infinities lets the first value set both limits. Starting from 0 with
        // a base keeps 0 inside the range, since min and max can only widen it.
        yMin = withBase ? 0.0 : std::numeric_limits<double>::infinity();
        yMax = withBase ? 0.0 : -std::numeric_limits<double>::infinity();
        for (const auto& y : ys)
            for (double v : y) {
                yMin = std::min(yMin, v);
                yMax = std::max(yMax, v);
            }
    }
    std::optional<double> minimumForAxis(const ValueAxis& a) override
    {
        return a.kind() == AxisKind::X ? 2400.0 : yMin;
    }
    std::optional<double> maximumForAxis(const ValueAxis& a) override
    {
        return a.kind() == AxisKind::X ? 2500.0 : yMax;
    }
    std::optional<double> stepForAxis(const ValueAxis& a) override
    {
        // The x step is a sixteenth of the fixed span of 100, which is 6.25.
        return a.kind() == AxisKind::X ? 100 * 0.0625 : 10.0;
    }
    std::optional<QString> textForValue(double v, const ValueAxis& a) override
    {
        return a.kind() == AxisKind::X ? QString::asprintf("%.1f", v) : QString::number(static_cast<long>(v));
    }
};

// A full-HD chart view on a source of n points per series.
struct PeerView : WithApp {
    // The WithApp base is built before any member, so the application exists before the ChartView
    // member is constructed.
    explicit PeerView(int n)
    {
        source->n = n;
        view.resize(1920, 1080);
        setUp(*view.chart(), source);
        view.chart()->setBackground(Brush(Qt::black));
    }
    void add(const std::shared_ptr<Series>& s)
    {
        s->setDataSource(source);
        view.chart()->addSeries(s);
    }
    void draw()
    {
        // DoNotOptimize on the canvas bits keeps the rendered pixels counted as used, so the
        // render is not optimised away.
        view.render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
    // One change published in a transaction, as the application publishes its scans, then a frame.
    template <typename Change> void publishAndDraw(Change change)
    {
        // The change is made between beginTransaction and endTransaction, with streamData just
        // before the end, and only then is the frame drawn. The timed frame therefore includes
        // whatever the published change costs.
        Chart& chart = *view.chart();
        chart.beginTransaction();
        change();
        chart.streamData();
        chart.endTransaction();
        draw();
    }

    std::shared_ptr<PeerSource> source = std::make_shared<PeerSource>();
    ChartView view;
    // The canvas is the same 1920 by 1080 as the view it renders.
    QImage canvas { 1920, 1080, QImage::Format_ARGB32_Premultiplied };
};

// Seeds 1 to 3 become tags 0 to 2, which match each trace's index in ys. The axis is fitted and
// the chart loaded once, after all three traces are added. The returned series let a case change a
// trace later.
std::vector<std::shared_ptr<LineSeries>> threeLines(PeerView& v, int n)
{
    std::vector<std::shared_ptr<LineSeries>> lines;
    const QColor colors[] = { QColor(Qt::red), QColor(Qt::green), QColor(Qt::white) };
    for (unsigned seed = 1; seed <= 3; ++seed) {
        v.source->ys.push_back(spectrum(n, seed));
        auto s = std::make_shared<LineSeries>();
        s->setTag(static_cast<int>(seed - 1));
        s->setBrush(Brush(colors[seed - 1]));
        s->setLineThickness(0.7);
        v.add(s);
        lines.push_back(s);
    }
    v.source->fitValueAxis();
    v.view.chart()->updateData();
    return lines;
}

// The floor every frame stands on: one plain fill of the peer frame, the least a frame of that
// size can cost. The peer cases are read as multiples of it, measured in the same run.
void BM_FrameFloor(benchmark::State& state)
{
    QImage canvas(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QRgb color = qRgb(0, 0, 0);
    for (auto _ : state) {
        canvas.fill(color);
        color ^= 1; // a different fill each time, as no frame is the last one again
        benchmark::DoNotOptimize(canvas.constBits());
    }
}
BENCHMARK(BM_FrameFloor)->Unit(benchmark::kMillisecond);

void BM_PeerLinesPaint(benchmark::State& state)
{
    // The data never changes between iterations, so each iteration times one redraw of an
    // unchanged chart.
    const int n = static_cast<int>(state.range(0));
    PeerView v(n);
    const auto lines = threeLines(v, n);
    for (auto _ : state)
        v.draw();
}
BENCHMARK(BM_PeerLinesPaint)->Arg(125000)->Arg(23787)->Unit(benchmark::kMillisecond);

void BM_PeerLinesReplace(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    PeerView v(n);
    const auto lines = threeLines(v, n);
    // Seed 9 differs from the trace seeds, so the first iteration changes trace 0. Later
    // iterations set the same values again.
    const std::vector<double> replacement = spectrum(n, 9);
    for (auto _ : state)
        v.publishAndDraw([&] { lines[0]->setYValues(0, replacement); });
}
BENCHMARK(BM_PeerLinesReplace)->Arg(125000)->Unit(benchmark::kMillisecond);

void BM_PeerHeatmapNewRow(benchmark::State& state)
{
    // The y axis is pinned to the row indices 0 to rows - 1 that heatmapForSeries hands out.
    const int rows = static_cast<int>(state.range(0));
    constexpr int n = 125000;
    PeerView v(n);
    v.source->rows = rows;
    v.source->yMin = 0;
    v.source->yMax = rows - 1;
    auto heat = std::make_shared<HeatmapSeries>();
    heat->setScale(spectrumScale());
    v.add(heat);
    v.view.chart()->updateData();
    // As the waterfall does: its own grid turns a row in and is handed to the series, shared.
    HeatmapGrid grid = *v.source->heatmapForSeries(*heat);
    // Rows go in from r = rows - 1 down to 0, each through insertFirstRow, so the row from seed
    // 100 is inserted last. This initial fill is published and drawn once, before timing starts.
    v.publishAndDraw([&] {
        for (int r = rows - 1; r >= 0; --r) {
            std::vector<float> row;
            for (double a : spectrum(n, 100 + static_cast<unsigned>(r)))
                row.push_back(colorValue(a));
            grid.insertFirstRow(row);
        }
        heat->setGrid(grid);
    });
    // The new row is computed once, outside the loop, so generating the spectrum is not part of
    // the timed work.
    std::vector<float> newRow;
    for (double a : spectrum(n, 7))
        newRow.push_back(colorValue(a));
    for (auto _ : state)
        v.publishAndDraw([&] {
            grid.insertFirstRow(newRow);
            heat->setGrid(grid);
        });
}
BENCHMARK(BM_PeerHeatmapNewRow)->Arg(51)->Arg(121)->Unit(benchmark::kMillisecond);

void BM_PeerColumnsPaint(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    PeerView v(n);
    // Adding 120 lifts the spectrum, which is clamped at -120, to 0 or above. Fitting with the
    // base then gives a range from 0 to the tallest column.
    std::vector<double> heights = spectrum(n, 3);
    for (double& h : heights)
        h += 120;
    v.source->ys.push_back(std::move(heights));
    v.source->fitValueAxis(/*withBase*/ true);
    v.add(std::make_shared<ColumnSeries>());
    v.view.chart()->updateData();
    for (auto _ : state)
        v.draw();
}
BENCHMARK(BM_PeerColumnsPaint)->Arg(125000)->Unit(benchmark::kMillisecond);

// The threshold chart's recolour: every column against a new threshold, in one transaction.
void BM_ThresholdRecolour(benchmark::State& state)
{
    // There is no PeerView here, so the application is made directly. This chart has no view, and
    // nothing is drawn in the loop.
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
    // The brush vector is allocated once and overwritten on every iteration.
    std::vector<std::optional<Brush>> brushes(kPoints);
    int threshold = -70;
    for (auto _ : state) {
        // Alternating the threshold makes every iteration a new recolour. For example, a column at
        // amplitude -65 has height 55: against -70 (50) it is red, and against -60 (60) it is
        // green.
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
    // The baseline is taken before any chart exists, so resident_MB reports the growth from
    // building and loading the five charts.
    const double before = residentMB();
    std::vector<std::shared_ptr<Chart>> charts;
    std::vector<std::shared_ptr<Source>> sources;
    // Makes one chart per source. Keeping the sources in the vector holds them for the charts'
    // lifetime.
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
    // The lineSource has an empty lineY, so its three traces are flat at -120 and the tag-9 series
    // is the two-point line.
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
    // The delta chart and the threshold chart each get a fresh default Source with no rows and an
    // empty lineY.
    add(std::make_shared<Source>(), { std::make_shared<LineSeries>() });
    auto thresholdLine = std::make_shared<LineSeries>();
    thresholdLine->setTag(9);
    add(std::make_shared<Source>(), { std::make_shared<ColumnSeries>(), thresholdLine });

    std::size_t points = 0;
    for (auto _ : state) {
        for (auto& c : charts)
            c->updateData();
        // The count is reset on every iteration, so the counter reports the total from the last
        // reload only.
        points = 0;
        for (auto& c : charts)
            for (auto& s : c->series())
                points += s->pointCount();
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["resident_MB"] = residentMB() - before;
}
// The run is fixed at five iterations.
BENCHMARK(BM_FullReloadFiveCharts)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
