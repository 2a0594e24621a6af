#include "platform/chartkit/AccessibleChart.h"
#include "platform/chartkit/Chart.h"
#include "platform/chartkit/ChartView.h"
#include "platform/chartkit/ValueAxisDataSource.h"

#include <QAccessible>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace chartkit;

namespace {

// Ranges the test moves; tick texts that show the value was taken through the axis.
struct MovingAxes : ValueAxisDataSource {
    double xMin = 88;
    double xMax = 107;
    QString caption = QStringLiteral("Frequency (MHz)");
    std::optional<double> minimumForAxis(const ValueAxis& axis) override
    {
        return axis.kind() == AxisKind::X ? xMin : -120.0;
    }
    std::optional<double> maximumForAxis(const ValueAxis& axis) override
    {
        return axis.kind() == AxisKind::X ? xMax : 0.0;
    }
    std::optional<QString> nameForAxis(const ValueAxis& axis) override
    {
        return axis.kind() == AxisKind::X ? caption : QStringLiteral("Amplitude (dBm)");
    }
    std::optional<QString> textForValue(double value, const ValueAxis& axis) override
    {
        return axis.kind() == AxisKind::X ? QString::number(value, 'f', 1) : QString::number(value);
    }
};

struct DescribedChart {
    ChartView view;
    std::shared_ptr<MovingAxes> axes = std::make_shared<MovingAxes>();
    DescribedChart()
    {
        view.chart()->cartesianSystem().xAxis().setDataSource(axes);
        view.chart()->cartesianSystem().yAxis().setDataSource(axes);
        view.chart()->updateData();
    }
    QString description() const
    {
        return QAccessible::queryAccessibleInterface(const_cast<ChartView*>(&view))->text(QAccessible::Description);
    }
};

} // namespace

// A chart view is a chart to assistive technology, named by its title and described by what its
// axes show now: a new range, a zoom, or captions without a data source.
TEST(ChartkitAccessible, AChartIsNamedByItsTitleAndDescribedByItsAxesAsTheyAreNow)
{
    DescribedChart f;
    f.view.setAccessibleName(QStringLiteral("Trace"));
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(&f.view);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->role(), QAccessible::Chart);
    EXPECT_EQ(chart->text(QAccessible::Name), QStringLiteral("Trace"));
    EXPECT_EQ(f.description(), QStringLiteral("Frequency (MHz) from 88.0 to 107.0, Amplitude (dBm) from -120 to 0"));

    f.axes->xMin = 2400;
    f.axes->xMax = 2483.5;
    f.view.chart()->updateSeries();
    EXPECT_EQ(f.description(), QStringLiteral("Frequency (MHz) from 2400.0 to 2483.5, Amplitude (dBm) from -120 to 0"));
    f.view.chart()->cartesianSystem().yAxis().zoomToRegion(-20, -100);
    EXPECT_EQ(f.description(), QStringLiteral("Frequency (MHz) from 2400.0 to 2483.5, Amplitude (dBm) from -100 to -20"));

    // A description of its own, given by whoever shows the chart, wins.
    f.view.setAccessibleDescription(QStringLiteral("Recorded sweeps"));
    EXPECT_EQ(f.description(), QStringLiteral("Recorded sweeps"));

    ChartView bare;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&bare)->text(QAccessible::Description),
        QStringLiteral("Horizontal axis from 0.0 to 1.0, Vertical axis from 0.0 to 1.0"));
}

// A painted frame with other ranges (or another zoom or caption) announces a new description,
// once; frames that change only the data or the looks announce nothing.
TEST(ChartkitAccessible, AChangedRangeIsAnnouncedOnceAndOtherFramesAreNot)
{
    DescribedChart f;
    std::size_t described = 0;
    auto shown = [&] { return AccessibleChart::frameShown(&f.view, *f.view.chart()->frame(), described); };
    EXPECT_TRUE(shown());
    EXPECT_FALSE(shown());
    f.view.chart()->setBackground(Brush(QColor(Qt::darkGray)));
    f.view.chart()->updateSeries();
    EXPECT_FALSE(shown());

    f.axes->xMax = 108;
    f.view.chart()->updateSeries();
    EXPECT_TRUE(shown());
    EXPECT_FALSE(shown());
    f.view.chart()->cartesianSystem().yAxis().zoomToRegion(-100, -20);
    EXPECT_TRUE(shown());
    f.axes->caption = QStringLiteral("Frequency (GHz)");
    f.view.chart()->updateSeries();
    EXPECT_TRUE(shown());
}
