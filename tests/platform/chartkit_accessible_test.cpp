#include "platform/chartkit/AccessibleChart.h"
#include "platform/chartkit/Chart.h"
#include "platform/chartkit/ChartView.h"
#include "platform/chartkit/ValueAxisDataSource.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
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

// Tabs that choose among charts tell which chart is shown (selected) and say "focused" only while
// their bar has the keyboard focus: with the focus in a field beside them no tab claims it.
TEST(ChartkitAccessible, OnlyTheTabOfAFocusedBarIsFocused)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* tabs = new QTabWidget(&window);
    const QStringList titles { QStringLiteral("Waterfall"), QStringLiteral("&Density") };
    for (const QString& title : titles) {
        auto* chart = new ChartView;
        chart->setAccessibleName(QString(title).remove(QLatin1Char('&')));
        tabs->addTab(chart, title);
    }
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(tabs);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs->tabBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::PageTabList);
    ASSERT_GE(bar->childCount(), 2);
    auto heard = [&] {
        // Each tab as "name", then " selected" and " focused" when it is.
        std::vector<std::string> tabStates;
        for (int i = 0; i < tabs->count(); ++i) {
            QAccessibleInterface* tab = bar->child(i);
            EXPECT_EQ(tab->role(), QAccessible::PageTab);
            EXPECT_EQ(tab->parent(), bar);
            EXPECT_EQ(bar->indexOfChild(tab), i);
            const QAccessible::State state = tab->state();
            tabStates.push_back(tab->text(QAccessible::Name).toStdString() + (state.selected ? " selected" : "")
                + (state.focused ? " focused" : ""));
        }
        return tabStates;
    };

    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_EQ(heard(), (std::vector<std::string> { "Waterfall selected", "Density" }));

    tabs->tabBar()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tabs->tabBar()->hasFocus());
    EXPECT_EQ(heard(), (std::vector<std::string> { "Waterfall selected focused", "Density" }));
    EXPECT_EQ(bar->focusChild(), bar->child(0));

    // Pressing a tab, as assistive technology does, shows its chart.
    bar->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(heard(), (std::vector<std::string> { "Waterfall", "Density selected focused" }));
    EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("Density"));
}
