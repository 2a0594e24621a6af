#include "SAChartFixture.h"
#include "platform/chartkit/ChartRenderer.h"
#include "platform/chartkit/LegendPainter.h"
#include "spectrum/TraceLegend.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace spectrumtest;

namespace {

using Entries = std::vector<chartkit::LegendEntry>;

// Whether the chart, drawn at `size`, shows each legend entry's name in its colour where the
// legend places it: the pixels there are those of the name drawn alone.
void expectLegendDrawn(chartkit::Chart& chart, const Entries& entries, QSize size = QSize(800, 300))
{
    const QImage image = chart.capture(size).convertToFormat(QImage::Format_ARGB32);
    const auto plot = chartkit::detail::ChartRenderer().layout(*chart.frame(), QRectF(QPointF(0, 0), size)).plot;
    const auto placed = chartkit::detail::LegendPainter::place(entries, plot);
    ASSERT_EQ(placed.rows.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& row = placed.rows[i];
        QImage alone(row.text.size().toSize(), QImage::Format_ARGB32);
        alone.fill(chartkit::detail::LegendPainter::boxColor());
        QPainter painter(&alone);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setFont(placed.font);
        painter.setPen(entries[i].color);
        painter.drawText(row.baseline - row.text.topLeft(), entries[i].name);
        painter.end();
        EXPECT_EQ(image.copy(row.text.toRect()), alone) << entries[i].name.toStdString();
    }
}

const QColor kGreen = QColor::fromRgbF(0, 1, 0), kRed = QColor::fromRgbF(1, 0, 0);

} // namespace

TEST(TraceLegend, NamesExactlyTheTracesThatHoldPointsOnceAStoredTraceIsDrawn)
{
    SAChartFixture f;
    auto& ds = f.traceSource();
    auto& chart = *f.trace.chart();
    const QColor yellow = QColor::fromRgbF(1, 1, 0), violet = QColor::fromRgbF(0.6, 0.2, 1.0),
                 blue = QColor::fromRgbF(0, 128.0 / 255.0, 1.0);
    f.manager->prepareChartsForNewScan(scanOf(112, 112, 1));
    f.manager->chartSubscan(subscan(flat(112, -80), 0));
    EXPECT_EQ(chart.legendEntries(), Entries {}) << "the live traces alone need no legend";

    // A comparison reloads the chart: the live traces are flat at the bottom until a scan completes.
    f.manager->compareTraces({ 100.0, 105.0 }, { -60, -50 }, { 101.0, 106.0 }, { -70, -65 }, "mic-a.csv", "mic b.csv");
    EXPECT_EQ(chart.legendEntries(), (Entries { { "mic-a.csv", yellow }, { "mic b.csv", violet } }));
    f.manager->chartSubscan(subscan(flat(112, -80), 0));
    const Entries compared { { TraceLegend::liveName, kGreen }, { TraceLegend::maxHoldName, kRed },
        { "mic-a.csv", yellow }, { "mic b.csv", violet } };
    EXPECT_EQ(chart.legendEntries(), compared);
    expectLegendDrawn(chart, compared);

    // A comparison goes with a new scan; a reference trace takes its place. Sub-scans before a
    // scan's last leave the live traces flat.
    f.manager->prepareChartsForNewScan(scanOf(120, 40, 3));
    EXPECT_EQ(chart.legendEntries(), Entries {});
    f.manager->addReferenceTrace({ 100.0, 110.0 }, { -90, -85 }, "site survey.csv");
    const Entries referenceOnly { { "site survey.csv", blue } };
    EXPECT_EQ(chart.legendEntries(), referenceOnly);
    f.manager->chartSubscan(subscan(flat(40, -80), 0, 3));
    f.manager->chartSubscan(subscan(flat(40, -80), 1, 3));
    EXPECT_EQ(chart.legendEntries(), referenceOnly);
    f.manager->chartSubscan(subscan(flat(40, -80), 2, 3));
    const Entries reference { { TraceLegend::liveName, kGreen }, { TraceLegend::maxHoldName, kRed },
        { "site survey.csv", blue } };
    EXPECT_EQ(chart.legendEntries(), reference);
    expectLegendDrawn(chart, reference);

    // A stored trace that is not drawn (its lists differ in length) is not named.
    f.manager->removeReferenceTrace();
    EXPECT_EQ(chart.legendEntries(), Entries {});
    ds.addReferenceTrace({ 100.0, 110.0 }, { -90 }, "broken.csv");
    EXPECT_EQ(chart.legendEntries(), Entries {});
}
