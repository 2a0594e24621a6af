// Draws a trace chart, a waterfall, a density-like heat map, a threshold column chart and a small
// column chart with markers and a tooltip, and saves each as PNG into the given folder.
#include "platform/chartkit/BubbleSeries.h"
#include "platform/chartkit/Chart.h"
#include "platform/chartkit/ColumnSeries.h"
#include "platform/chartkit/Crosshair.h"
#include "platform/chartkit/HeatmapSeries.h"
#include "platform/chartkit/LineSeries.h"
#include "platform/chartkit/SeriesDataSource.h"
#include "platform/chartkit/Tooltip.h"
#include "platform/chartkit/ValueAxisDataSource.h"

#include <QDir>
#include <QGuiApplication>
#include <cmath>
#include <cstdio>
#include <random>

using namespace chartkit;

namespace {

// Every axis query is answered from fixed fields: the X fields for an X axis and the Y fields for
// any other kind. look() gives both axes of a chart the same instance.
struct Axes : ValueAxisDataSource {
    double x0, x1, xStep, y0, y1, yStep;
    QString xName, yName;
    int yOffset = 0; // tick texts show value - offset
    // True labels X ticks with one decimal, such as "2437.0". False truncates to a whole number
    // for the integer IDs of the monitored chart.
    bool xDecimal = true;
    Axes(double a, double b, double s, double c, double d, double t, QString xn, QString yn)
        : x0(a)
        , x1(b)
        , xStep(s)
        , y0(c)
        , y1(d)
        , yStep(t)
        , xName(std::move(xn))
        , yName(std::move(yn))
    {
    }
    // Always returns a value, so each axis is given exact bounds rather than none.
    std::optional<double> minimumForAxis(const ValueAxis& a) override
    {
        return a.kind() == AxisKind::X ? x0 : y0;
    }
    std::optional<double> maximumForAxis(const ValueAxis& a) override
    {
        return a.kind() == AxisKind::X ? x1 : y1;
    }
    std::optional<double> stepForAxis(const ValueAxis& a) override
    {
        return a.kind() == AxisKind::X ? xStep : yStep;
    }
    std::optional<QString> nameForAxis(const ValueAxis& a) override
    {
        return a.kind() == AxisKind::X ? xName : yName;
    }
    std::optional<QString> textForValue(double v, const ValueAxis& a) override
    {
        // Y labels truncate toward zero and then subtract yOffset. With yOffset 120, a plotted 50
        // reads "-70" and a plotted 49.9 reads "-71".
        if (a.kind() == AxisKind::X)
            return xDecimal ? QString::asprintf("%.1f", v) : QString::number(static_cast<long>(v));
        return QString::number(static_cast<long>(v) - yOffset);
    }
};

// One source serves several series by their tag. grid is returned to every heatmap series that
// asks.
struct Points : SeriesDataSource {
    std::map<int, std::vector<PointData>> byTag;
    std::optional<HeatmapGrid> grid;
    // operator[] inserts an empty list for a tag never filled, so such a series simply gets no
    // points.
    std::vector<PointData> pointsForSeries(const Series& s) override { return byTag[s.tag()]; }
    std::optional<HeatmapGrid> heatmapForSeries(const HeatmapSeries&) override { return grid; }
};

// Applied to every chart before its series are added. Both axes share the one Axes source.
void look(Chart& c, const std::shared_ptr<ValueAxisDataSource>& axes)
{
    c.setStreamingMode(true);
    c.setShouldAntialias(true);
    c.setMargin({ 0, 5, -10, -10 });
    c.setBackground(Brush(Qt::black));
    c.setUserInteractionMode(UserInteractionMode::None);
    auto& cs = c.cartesianSystem();
    cs.setBorderColor(Qt::white);
    for (ValueAxis* a : { &cs.xAxis(), &cs.yAxis() }) {
        a->setDataSource(axes);
        a->setShouldBeautifyMinAndMax(false);
        QFont f;
        f.setPixelSize(12);
        a->setFont(f);
        a->setCaptionFont(f);
    }
}

// A noise floor of -105 ± 4 dBm with three parabolic carriers peaking near -40 dBm. At 2437 the
// peak is -40; 5 MHz away it is -40 - 0.8 × 25 = -60; 10 MHz away it is -120, under the floor.
// Each call draws four noise values, so the generator's sequence depends on how many calls came
// before.
double trace(double mhz, std::mt19937& rng)
{
    std::uniform_real_distribution<double> noise(-4, 4);
    double a = -105 + noise(rng);
    for (double f : { 2412.0, 2437.0, 2462.0 })
        a = std::max(a, -40 - 0.8 * (mhz - f) * (mhz - f) + noise(rng));
    return a;
}

// 1 + 4 × 256 = 1025 brushes: black, then blue to cyan, cyan to green, green to yellow, and yellow
// to red.
std::vector<Brush> spectrumBrushes()
{
    std::vector<Brush> b { Brush(Qt::black) };
    for (int i = 0; i < 256; ++i)
        b.emplace_back(QColor::fromRgbF(0, i / 255.0, 1));
    for (int i = 0; i < 256; ++i)
        b.emplace_back(QColor::fromRgbF(0, 1, (255 - i) / 255.0));
    for (int i = 0; i < 256; ++i)
        b.emplace_back(QColor::fromRgbF(i / 255.0, 1, 0));
    for (int i = 0; i < 256; ++i)
        b.emplace_back(QColor::fromRgbF(1, (255 - i) / 255.0, 0));
    return b;
}

// 1024 values from 0 to 1000 in steps of 1000/1023 (about 0.978), one fewer than the brushes.
// Value 1023 lands exactly on 1000.
BrushScale spectrumScale()
{
    std::vector<double> v;
    for (int i = 0; i <= 1023; ++i)
        v.push_back(i * 1000.0 / 1023);
    return BrushScale(spectrumBrushes(), v);
}

// Every image has the same 1000×600 size. The printed line tells which files failed, and the
// result feeds main's exit status.
bool save(const Chart& chart, const QString& path)
{
    const bool ok = chart.capture(QSize(1000, 600)).save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Lets the demo render with no display, while an explicit platform setting still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The output folder is the first argument or the current folder. A failed mkpath is not
    // checked here; it shows up as FAILED from save().
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    // A fixed seed, so each run generates the same data.
    std::mt19937 rng(7);
    bool ok = true;
    // 125000 points over 94 MHz, about 0.00075 MHz apart.
    const int n = 125000;
    const double x0 = 2401, x1 = 2495;

    // Trace: maximum hold, last scan, scan in progress, threshold line, a marker with a tooltip.
    {
        auto chart = Chart::create();
        auto axes = std::make_shared<Axes>(
            x0, x1, (x1 - x0) * 0.0625, -120, -20, 10, "Frequency (MHz)", "Signal Strength (dBm)");
        auto points = std::make_shared<Points>();
        look(*chart, axes);
        chart->cartesianSystem().setXAlongY({ QColor::fromRgbF(1 / 3.0, 1 / 3.0, 1 / 3.0), 0.6 });
        chart->cartesianSystem().setYAlongX({ QColor::fromRgbF(1 / 3.0, 1 / 3.0, 1 / 3.0), 0.6 });
        std::vector<PointData> max, last, current;
        for (int i = 0; i < n; ++i) {
            const double x = x0 + i * (x1 - x0) / (n - 1);
            const double a = trace(x, rng);
            last.push_back({ PointState(x, a), {}, {} });
            // The maximum hold is faked as the last scan plus 6 dB.
            max.push_back({ PointState(x, a + 6), {}, {} });
            // The first half is a fresh scan and the second half sits at -120, the axis floor, as
            // if the sweep were half done.
            current.push_back({ PointState(x, i < n / 2 ? trace(x, rng) : -120), {}, {} });
        }
        points->byTag[0] = max;
        points->byTag[1] = last;
        points->byTag[2] = current;
        points->byTag[6] = { { PointState(x0, -70), {}, {} }, { PointState(x1, -70), {}, {} } };
        // One marker sits on the 2437 MHz peak; the other, at -125, lies below the -120 axis
        // minimum.
        points->byTag[8] = { { PointState(2437, -40), {}, {} }, { PointState(2450, -125), {}, {} } };
        const std::pair<int, QColor> lines[]
            = { { 0, Qt::red }, { 1, Qt::green }, { 2, Qt::white }, { 6, Qt::white } };
        for (auto [tag, color] : lines) {
            auto s = std::make_shared<LineSeries>();
            s->setTag(tag);
            s->setBrush(Brush(color));
            s->setLineThickness(tag == 6 ? 1.0 : 0.7);
            s->setDataSource(points);
            chart->addSeries(s);
        }
        auto markers = std::make_shared<BubbleSeries>();
        markers->setTag(8);
        markers->setMarker({ MarkerShape::Circle, 10, Brush(QColor::fromRgbF(1, 0.5, 0)) });
        markers->setDataSource(points);
        chart->addSeries(markers);
        auto cross = std::make_shared<Crosshair>();
        cross->setColor(QColor(139, 215, 240));
        cross->setXHairValue(2450);
        cross->setYHairValue(-60);
        chart->cartesianSystem().addCrosshair(cross);
        // Data is pulled before markers->point(0), the first tag-8 point (2437, -40), is given the
        // tooltip.
        chart->updateData();
        auto tip = std::make_shared<Tooltip>();
        tip->setBackground(Brush(QColor::fromRgbF(1 / 3.0, 1 / 3.0, 1 / 3.0), 0.2));
        tip->setPadding({ 10, 10, 10, 10 });
        tip->setBorderColor(Qt::transparent);
        tip->setTextColor(Qt::white);
        tip->setText("2437.00 MHz, -40 dBm");
        tip->setVisible(true);
        markers->point(0).setTooltip(tip);
        ok &= save(*chart, out + "/trace.png");
    }

    // Waterfall: 51 sweeps of 125,000 points on the 1,025-colour scale, newest in row 0.
    {
        auto chart = Chart::create();
        auto axes
            = std::make_shared<Axes>(x0, x1, (x1 - x0) * 0.0625, 0, 50, 10, "Frequency (MHz)", "Sweeps");
        look(*chart, axes);
        std::vector<double> xs(n), ys(51);
        for (int i = 0; i < n; ++i)
            xs[i] = x0 + i * (x1 - x0) / (n - 1);
        for (int r = 0; r < 51; ++r)
            ys[r] = r;
        auto points = std::make_shared<Points>();
        points->grid = HeatmapGrid(xs, ys);
        auto heat = std::make_shared<HeatmapSeries>();
        heat->setScale(spectrumScale());
        heat->setDataSource(points);
        chart->addSeries(heat);
        chart->updateData();
        // Flat storage, one run of 51 row values per frequency: cell (i, r) is at i × 51 + r.
        std::vector<float> cells(static_cast<std::size_t>(n) * 51);
        for (int i = 0; i < n; ++i)
            for (int r = 0; r < 40; ++r) { // the 11 oldest rows have no data yet
                // The 0.3·sin(r/5) MHz shift makes the carriers weave from row to row.
                const double a = trace(xs[i] + 0.3 * std::sin(r / 5.0), rng);
                // Maps dBm onto the 0..1000 scale, with both ends continuous: -100 gives -1999.4 +
                // 1999.7 = 0.3, and -50 gives 1000. Weaker signals stay at 0.3 and stronger ones
                // at 1000, while cells left at 0 keep the scale's first brush.
                cells[static_cast<std::size_t>(i) * 51 + r] = static_cast<float>(a < -100 ? 0.3
                        : a > -50                                                         ? 1000
                                  : a * 19.994 + 1999.7);
            }
        heat->setCellValues(0, cells);
        ok &= save(*chart, out + "/waterfall.png");
    }

    // Density: 121 amplitude rows, counts of 50 per hit, y axis zoomed to -120 .. -30.
    {
        auto chart = Chart::create();
        auto axes = std::make_shared<Axes>(
            x0, x1, (x1 - x0) * 0.0625, -120, 0, 10, "Frequency (MHz)", "Signal Strength (dBm)");
        look(*chart, axes);
        std::vector<double> xs(n), ys(121);
        for (int i = 0; i < n; ++i)
            xs[i] = x0 + i * (x1 - x0) / (n - 1);
        for (int r = 0; r < 121; ++r)
            ys[r] = r - 120;
        auto points = std::make_shared<Points>();
        points->grid = HeatmapGrid(xs, ys);
        auto heat = std::make_shared<HeatmapSeries>();
        heat->setScale(spectrumScale());
        heat->setDataSource(points);
        chart->addSeries(heat);
        chart->updateData();
        for (int sweep = 0; sweep < 25; ++sweep) {
            std::vector<std::size_t> hits;
            for (int i = 0; i < n; i += 1) {
                // Truncates and clamps, then picks row a + 120: -105 dBm lands in row 15 of that
                // frequency's 121 cells.
                const int a = std::clamp(static_cast<int>(trace(xs[i], rng)), -120, 0);
                hits.push_back(static_cast<std::size_t>(i) * 121 + static_cast<std::size_t>(a + 120));
            }
            // Each sweep adds 50 to one cell per frequency. A cell hit by all 25 sweeps reaches
            // 1250, beyond the scale's last value of 1000.
            heat->addToCellValues(hits, 50);
        }
        // Applied after the data, while Axes still reports -120..0 as the full range.
        chart->cartesianSystem().yAxis().zoomToRegion(-120, -30);
        ok &= save(*chart, out + "/density.png");
    }

    // Threshold columns: 125,000 columns, red at or above -70 dBm, green below, threshold line.
    {
        auto chart = Chart::create();
        auto axes = std::make_shared<Axes>(
            x0, x1, (x1 - x0) * 0.0625, 0, 120, 10, "Frequency (MHz)", "Signal Strength (dBm)");
        axes->yOffset = 120;
        look(*chart, axes);
        auto points = std::make_shared<Points>();
        for (int i = 0; i < n; ++i) {
            const double x = x0 + i * (x1 - x0) / (n - 1);
            // Columns stand on 0, so dBm is shifted by +120 (-105 becomes 15), and yOffset shows
            // the ticks in dBm again. Red starts at exactly -70.
            const int a = static_cast<int>(trace(x, rng));
            points->byTag[0].push_back(
                { PointState(x, a + 120, 0, Brush(a < -70 ? Qt::green : Qt::red)), {}, {} });
        }
        // A height of 50 is the -70 dBm threshold.
        points->byTag[1] = { { PointState(x0, 50), {}, {} }, { PointState(x1, 50), {}, {} } };
        auto columns = std::make_shared<ColumnSeries>();
        columns->setTag(0);
        columns->setDataSource(points);
        auto line = std::make_shared<LineSeries>();
        line->setTag(1);
        line->setDataSource(points);
        chart->addSeries(columns);
        chart->addSeries(line);
        chart->updateData();
        // 0..95 shows -120..-25 dBm.
        chart->cartesianSystem().yAxis().zoomToRegion(0, 95);
        ok &= save(*chart, out + "/threshold.png");
    }

    // Monitored items: 8 columns with peak markers, a threshold line beyond both ends, a tooltip.
    {
        auto chart = Chart::create();
        auto axes = std::make_shared<Axes>(1, 8, 1, 0, 120, 10, "Frequency ID", "Signal Strength (dBm)");
        axes->yOffset = 120;
        axes->xDecimal = false;
        look(*chart, axes);
        chart->cartesianSystem().xAxis().setHasOffset(true);
        auto points = std::make_shared<Points>();
        const int amps[] = { -80, -65, -120, -50, -72, -90, -60, -100 };
        for (int i = 0; i < 8; ++i) {
            // Red only above 50 (above -70 dBm): -65 gives 55 and is red, -72 gives 48 and is
            // green.
            const int y = amps[i] + 120;
            points->byTag[0].push_back(
                { PointState(i + 1, y, 0, Brush(y > 50 ? Qt::red : Qt::green)), {}, {} });
            // Peaks sit 8 above each column. The -120 item gets -1, below the axis at 0.
            points->byTag[2].push_back({ PointState(i + 1, i == 2 ? -1 : y + 8), {}, {} });
        }
        // The line runs from 0 to 10, past items 1 and 8 on both sides.
        points->byTag[1] = { { PointState(0, 50), {}, {} }, { PointState(10, 50), {}, {} } };
        auto columns = std::make_shared<ColumnSeries>();
        columns->setDataSource(points);
        auto line = std::make_shared<LineSeries>();
        line->setTag(1);
        line->setDataSource(points);
        auto peaks = std::make_shared<BubbleSeries>();
        peaks->setTag(2);
        peaks->setMarker({ MarkerShape::FlatCircle, 5, Brush(QColor::fromRgbF(1, 0.5, 0)) });
        peaks->setDataSource(points);
        chart->addSeries(columns);
        chart->addSeries(line);
        chart->addSeries(peaks);
        chart->updateData();
        auto tip = std::make_shared<Tooltip>();
        tip->setBackground(Brush(Qt::white, 0.9));
        tip->setPadding({ 10, 10, 10, 10 });
        tip->setBorderColor(QColor::fromRgbF(0.5, 0.5, 0.5));
        QFont f;
        f.setPixelSize(16);
        tip->setFont(f);
        tip->setText("ID: 4\r\nFrequency: 433.92 MHz\r\nDescription: gate opener");
        tip->setVisible(true);
        // point(3) is the fourth column, item 4 at -50 dBm, matching "ID: 4" in the text.
        columns->point(3).setTooltip(tip);
        ok &= save(*chart, out + "/monitored.png");
    }
    // Exits 0 only if every image was written.
    return ok ? 0 : 1;
}
