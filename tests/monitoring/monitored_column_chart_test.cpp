/*
 * Drives the frequency and band column data sources directly and reads back what they would draw.
 * A reading in dBm lands at height dBm + 120, so -60 sits at 60 and -120 at 0. Columns turn red
 * only strictly above the threshold, and peak markers start at -1 and only rise. The threshold
 * line runs at the threshold's height from x 0 to the item count plus 2. FreqColumns holds a view
 * and a source, and the hover tests move the pointer in chart units to check which tooltip shows
 * and how a shown tooltip holds back scans until a threshold change or a new Start.
 */
#include "MonitoringTestSupport.h"
#include "monitoring/MonBandColumnDataSource.h"
#include "monitoring/MonFreqColumnDataSource.h"
#include "platform/chartkit/Tooltip.h"
#include "platform/chartkit/ValueAxis.h"

#include <gtest/gtest.h>

using namespace monitoringtest;

namespace {

// The brushes come from the source itself, so the checks follow whatever colours it hands out.
const auto RedBrush = MonFreqColumnDataSource::aboveBrush();
const auto GreenBrush = MonFreqColumnDataSource::belowBrush();

// A sized view and a column source on its chart; column i belongs to item i + 1.
struct FreqColumns {
    explicit FreqColumns(std::int64_t count = 5, std::int64_t threshold = -60)
    {
        view.resize(600, 300);
        source = MonFreqColumnDataSource::create(view.chart(), count, 1, threshold);
    }
    // State of the column at index i, whose x is i + 1 after a new Start.
    chartkit::PointState column(std::size_t i) const { return source->series()->states()[i]; }
    // Height of the peak marker over column i; -1 means no peak yet, just below the axis.
    double marker(std::size_t i) const { return source->maxSeries()->states()[i].y(); }
    std::shared_ptr<chartkit::Tooltip> tooltipOf(
        const std::shared_ptr<chartkit::Series>& series, std::size_t i)
    {
        return series->point(i).tooltip();
    }
    // The text of the one tooltip shown, empty when none is.
    QString shownTooltip() const
    {
        // Joins the text of every visible tooltip of both the column and marker series, so two
        // tooltips shown at once give a joined string and fail the exact-text checks.
        QString shown;
        for (const auto& series : { std::static_pointer_cast<chartkit::PointSeries>(source->series()),
                 std::static_pointer_cast<chartkit::PointSeries>(source->maxSeries()) })
            for (const auto& p : series->points())
                if (p.tooltip && p.tooltip->isVisible())
                    shown += p.tooltip->text();
        return shown;
    }

    chartkit::ChartView view;
    std::shared_ptr<MonFreqColumnDataSource> source;
};

TEST(MonitoredColumns, ColumnsAreRedStrictlyAboveTheThresholdAndMarkersOnlyRise)
{
    FreqColumns f(5, -60);
    // Keys 0 and 6 have no column; the others of the same scan still apply.
    f.source->updateMonitoredItems(
        { { 0, -10 }, { 1, -60 }, { 2, -59 }, { 3, -120 }, { 4, -127 }, { 6, -10 } });
    struct Expect {
        double y;
        chartkit::Brush brush;
        double marker;
    };
    // Indexes 0 to 3 are items 1 to 4: -60 gives 60 and stays green at the threshold, -59 gives 61
    // and turns red, -120 gives 0, and -127 gives -7 while its marker stays at -1 because -7 is
    // lower.
    const Expect expected[]
        = { { 60, GreenBrush, 60 }, { 61, RedBrush, 61 }, { 0, GreenBrush, 0 }, { -7, GreenBrush, -1 } };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(f.column(i).y(), expected[i].y) << i;
        EXPECT_EQ(f.column(i).brush(), expected[i].brush) << i;
        EXPECT_EQ(f.marker(i), expected[i].marker) << i;
    }
    // Item 5 had no reading, so its column keeps height 0 and gets no brush at all.
    EXPECT_EQ(f.column(4).y(), 0.0);
    EXPECT_FALSE(f.column(4).brush().has_value());
    EXPECT_EQ(f.marker(4), -1.0);

    // A weaker scan lowers the column and leaves the marker at the peak.
    f.source->updateMonitoredItems({ { 2, -90 } });
    // Key 2 is index 1: -90 gives 30 and green, while the marker keeps the earlier 61.
    EXPECT_EQ(f.column(1).y(), 30.0);
    EXPECT_EQ(f.column(1).brush(), GreenBrush);
    EXPECT_EQ(f.marker(1), 61.0);
    EXPECT_EQ(f.column(0).y(), 60.0); // absent from the scan: unchanged

    // A new Start returns every column to 0 and every marker below the axis.
    f.source->prepareForNewScan({ frequency("1", "100") });
    for (std::size_t i = 0; i < 5; ++i) {
        // The reset covers all five slots even though the new list names only item 1.
        EXPECT_EQ(f.column(i), chartkit::PointState(static_cast<double>(i + 1), 0.0)) << i;
        EXPECT_EQ(f.marker(i), -1.0) << i;
    }
    // The line keeps height 60 and spans x 0 to 7 for five items.
    EXPECT_EQ(
        f.source->thresholdSeries()->states(), (std::vector<chartkit::PointState> { { 0, 60 }, { 7, 60 } }));
}

TEST(MonitoredColumns, ThresholdChangesApplyInTheOrderMade)
{
    FreqColumns f(3, -60);
    f.source->updateMonitoredItems({ { 1, -70 }, { 2, -50 } });
    // A burst of 120 changes from -120 to -1, then -70; after the wait only the last may have
    // taken effect, which shows they are applied in the order made.
    for (std::int64_t t = -120; t <= -1; ++t)
        f.source->updateThresholdSeries(t);
    f.source->updateThresholdSeries(-70);
    f.source->waitForThresholdChanges();
    EXPECT_EQ(f.source->thresholdValue(), -70);
    // At -70 the line drops to 50.
    EXPECT_EQ(
        f.source->thresholdSeries()->states(), (std::vector<chartkit::PointState> { { 0, 50 }, { 5, 50 } }));
    // At the new threshold a column turns green; every column takes a colour; markers stay.
    EXPECT_EQ(f.column(0).brush(), GreenBrush);
    EXPECT_EQ(f.column(1).brush(), RedBrush);
    EXPECT_EQ(f.column(2).brush(), GreenBrush);
    // Markers keep their heights: 50 for item 1 and -1 for the unread item 3.
    EXPECT_EQ(f.marker(0), 50.0);
    EXPECT_EQ(f.marker(2), -1.0);
}

TEST(MonitoredColumns, HoverShowsTheItemOfTheColumnOrMarkerOneAtATime)
{
    FreqColumns f(5, -60);
    // Item 2 is listed twice and the test expects the first entry's text; item 1 gets a reading
    // but is left out of the list.
    f.source->prepareForNewScan({ frequency("2", "433.92", "Gate"), frequency("3", "868.3", ""),
        frequency("2", "1.5", "second with id 2") });
    f.source->updateMonitoredItems({ { 1, -40 }, { 2, -40 }, { 3, -40 }, { 4, -40 } });

    // x 2 at height 40 lies well inside item 2's column of height 80.
    hover(f.view, 2, 40);
    EXPECT_EQ(f.shownTooltip(), QStringLiteral("ID: 2\r\nFrequency: 433.92 MHz\r\nDescription: Gate"));
    EXPECT_TRUE(f.source->tooltipDisplayed());
    EXPECT_TRUE(f.view.chart()->isTooltipShown());

    // To the neighbour: the first tooltip ends, the second begins.
    hover(f.view, 3, 40);
    // Index 1 is item 2's column, whose tooltip must have closed.
    EXPECT_FALSE(f.tooltipOf(f.source->series(), 1)->isVisible());
    EXPECT_EQ(f.shownTooltip(), QStringLiteral("ID: 3\r\nFrequency: 868.3 MHz\r\nDescription: "));

    // Item 1 is not in the list (disabled or invalid): nothing shows.
    hover(f.view, 1, 40);
    EXPECT_EQ(f.shownTooltip(), QString());
    EXPECT_FALSE(f.source->tooltipDisplayed());

    // The peak marker names its column's item.
    hover(f.view, 2, 80);
    // The two moves end just above the column's top at 80, on the peak marker; the text is still
    // item 2's, and the marker's own point now carries a tooltip.
    hover(f.view, 2, 80.4);
    EXPECT_EQ(f.shownTooltip(), QStringLiteral("ID: 2\r\nFrequency: 433.92 MHz\r\nDescription: Gate"));
    ASSERT_TRUE(f.tooltipOf(f.source->maxSeries(), 1));

    // Above the columns, on the threshold line: nothing to hover.
    hover(f.view, 2.5, 60);
    EXPECT_EQ(f.shownTooltip(), QString());
    leave(f.view);
    EXPECT_FALSE(f.source->tooltipDisplayed());
}

TEST(MonitoredColumns, BandTooltipsHaveFourLinesAndBandChartsMayBePanned)
{
    chartkit::ChartView view;
    view.resize(600, 300);
    // A band source with 3 items and threshold -60; its tooltip adds start and stop lines.
    auto source = MonBandColumnDataSource::create(view.chart(), 3, 1, -60);
    source->prepareForNewScan({ band("1", "470", "490.5", "Stage") });
    source->updateMonitoredItems({ { 1, -30 } });
    hover(view, 1, 45);
    const auto tooltip = source->series()->point(0).tooltip();
    ASSERT_TRUE(tooltip);
    EXPECT_EQ(tooltip->text(),
        QStringLiteral(
            "ID: 1\r\nStart Frequency: 470 MHz\r\nStop Frequency: 490.5 MHz\r\nDescription: Stage"));
    const auto& x = view.chart()->cartesianSystem().xAxis();
    EXPECT_EQ(source->nameForAxis(x), QStringLiteral("Band ID"));
    // Band charts allow every user interaction, while a frequency source sets its chart to none.
    EXPECT_EQ(view.chart()->userInteractionMode(), chartkit::UserInteractionMode::All);
    EXPECT_EQ(
        MonFreqColumnDataSource::create(chartkit::Chart::create(), 3, 1, -60)->chart()->userInteractionMode(),
        chartkit::UserInteractionMode::None);
}

TEST(MonitoredColumns, AShownTooltipHoldsBackScansButNotThresholdChanges)
{
    FreqColumns f(3, -60);
    f.source->prepareForNewScan({ frequency("1", "100") });
    f.source->updateMonitoredItems({ { 1, -40 } });
    hover(f.view, 1, 40);
    ASSERT_TRUE(f.source->tooltipDisplayed());

    // With a tooltip shown this scan is held back, so item 1 stays at 80 (from -40) and item 2 at
    // 0.
    f.source->updateMonitoredItems({ { 1, -50 }, { 2, -30 } });
    EXPECT_EQ(f.column(0).y(), 80.0);
    EXPECT_EQ(f.column(1).y(), 0.0);

    f.source->updateThresholdSeries(-100);
    f.source->waitForThresholdChanges();
    // The threshold push carries the held scan with it.
    EXPECT_EQ(f.column(0).y(), 70.0);
    EXPECT_EQ(f.column(1).y(), 90.0);
    EXPECT_EQ(f.marker(1), 90.0);
    EXPECT_EQ(f.column(1).brush(), RedBrush);
}

TEST(MonitoredColumns, AReloadDuringHoverEndsIt)
{
    FreqColumns f(3, -60);
    f.source->prepareForNewScan({ frequency("1", "100") });
    f.source->updateMonitoredItems({ { 1, -40 } });
    hover(f.view, 1, 40);
    ASSERT_TRUE(f.source->tooltipDisplayed());

    // A new Start while the pointer rests on the column.
    f.source->prepareForNewScan({ frequency("1", "200") });
    EXPECT_FALSE(f.source->tooltipDisplayed());
    f.source->updateMonitoredItems({ { 1, -40 } });
    EXPECT_EQ(f.column(0).y(), 80.0); // streamed, not held back

    // The pointer moving on the same column begins a new hover.
    hover(f.view, 1, 41);
    EXPECT_EQ(f.shownTooltip(), QStringLiteral("ID: 1\r\nFrequency: 200 MHz\r\nDescription: "));
}

TEST(MonitoredColumns, AxesReadItemNumbersAndDbm)
{
    FreqColumns f(1, -60);
    const auto& x = f.view.chart()->cartesianSystem().xAxis();
    const auto& y = f.view.chart()->cartesianSystem().yAxis();
    // With one item, x runs from 1 to 1 in steps of 1 and y from 0 to 120 in steps of 10.
    EXPECT_EQ(f.source->minimumForAxis(x), 1.0);
    EXPECT_EQ(f.source->maximumForAxis(x), 1.0);
    EXPECT_EQ(f.source->stepForAxis(x), 1.0);
    EXPECT_EQ(f.source->minimumForAxis(y), 0.0);
    EXPECT_EQ(f.source->maximumForAxis(y), 120.0);
    EXPECT_EQ(f.source->stepForAxis(y), 10.0);
    // X labels cut 1.7 down to item 1; y labels subtract 120, so 0 reads -120 and 120 reads 0.
    EXPECT_EQ(f.source->textForValue(1.7, x), QStringLiteral("1"));
    EXPECT_EQ(f.source->textForValue(0, y), QStringLiteral("-120"));
    EXPECT_EQ(f.source->textForValue(120, y), QStringLiteral("0"));
    EXPECT_EQ(f.source->nameForAxis(x), QStringLiteral("Frequency ID"));
    EXPECT_EQ(f.source->nameForAxis(y), QStringLiteral("Signal Strength (dBm)"));
    EXPECT_EQ(f.source->nameForSeries(*f.source->maxSeries()), QStringLiteral("Series 2"));
    // With one slot the line still runs beyond both ends of the axis.
    EXPECT_EQ(
        f.source->thresholdSeries()->states(), (std::vector<chartkit::PointState> { { 0, 60 }, { 3, 60 } }));
}

} // namespace
