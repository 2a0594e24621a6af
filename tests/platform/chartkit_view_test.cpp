/*
 * Widget tests of ChartView and its chart: mouse events sent through send() drive crosshairs and
 * hover, tooltips are checked through isTooltipShown and a captured image, and repaint tests count
 * painted frames and GUI-thread wakeups while other threads publish with streamData. Fixture
 * builds a 400 by 300 view whose axes both read a ViewSource, and its add() registers a series and
 * puts its points in the source under the series' tag, to be loaded by a later updateData.
 * HoverEvents and CrosshairEvents record each delegate call in order, so tests compare whole
 * sequences.
 */
#include "platform/chartkit/BubbleSeries.h"
#include "platform/chartkit/Chart.h"
#include "platform/chartkit/ChartDelegate.h"
#include "platform/chartkit/ChartView.h"
#include "platform/chartkit/ColumnSeries.h"
#include "platform/chartkit/Crosshair.h"
#include "platform/chartkit/CrosshairDelegate.h"
#include "platform/chartkit/SeriesDataSource.h"
#include "platform/chartkit/Tooltip.h"
#include "platform/chartkit/ValueAxisDataSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <thread>
#include <vector>

using namespace chartkit;

namespace {

// Both axes from 0 to 100 in steps of 10; points by series tag.
struct ViewSource : SeriesDataSource, ValueAxisDataSource {
    std::map<int, std::vector<PointData>> points;
    // operator[] yields an empty list for a tag with no points, so such a series loads none.
    std::vector<PointData> pointsForSeries(const Series& s) override { return points[s.tag()]; }
    // With 0 to 100 on both axes, positionForValue turns values in that range into points inside
    // the plot.
    std::optional<double> minimumForAxis(const ValueAxis&) override { return 0.0; }
    std::optional<double> maximumForAxis(const ValueAxis&) override { return 100.0; }
    std::optional<double> stepForAxis(const ValueAxis&) override { return 10.0; }
};

struct CrosshairEvents : CrosshairDelegate {
    std::vector<std::pair<std::string, QPointF>> events;
    // Stores the event name with both hair values as they stand at the moment of the call.
    void record(const char* what, Crosshair& c)
    {
        events.emplace_back(what, QPointF(c.xHairValue(), c.yHairValue()));
    }
    void crosshairDidBeginMoving(Crosshair& c) override { record("begin", c); }
    void crosshairDidMove(Crosshair& c) override { record("move", c); }
    void crosshairDidEndMoving(Crosshair& c) override { record("end", c); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& e : events)
            out.push_back(e.first);
        return out;
    }
};

struct HoverEvents : ChartDelegate {
    std::vector<std::pair<double, HoverPhase>> events;
    // Records the hovered point's x, or -1 when the call carries no point.
    void pointHovered(Chart&, const std::optional<Point>& p, HoverPhase phase) override
    {
        events.emplace_back(p ? p->state().x() : -1.0, phase);
    }
};

// sendEvent delivers synchronously, so the view has handled the event before send returns; the
// global position is taken from the widget's own mapping.
void send(QWidget& w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w.mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// The view is sized but not shown; these tests feed it events and captures directly.
struct Fixture {
    ChartView view;
    std::shared_ptr<ViewSource> source = std::make_shared<ViewSource>();

    Fixture()
    {
        view.resize(400, 300);
        auto& cs = view.chart()->cartesianSystem();
        cs.xAxis().setDataSource(source);
        cs.yAxis().setDataSource(source);
    }
    // Points go into the shared source under the tag, so they reach the chart only on the next
    // updateData.
    template <typename S> std::shared_ptr<S> add(int tag, std::vector<PointState> states)
    {
        auto s = std::make_shared<S>();
        s->setTag(tag);
        s->setDataSource(source);
        for (const auto& st : states)
            source->points[tag].push_back({ st, {}, {} });
        view.chart()->addSeries(s);
        return s;
    }
};

} // namespace

TEST(ChartkitCrosshair, PressDragAndReleaseMoveTheHairsAndTellTheDelegateInOrder)
{
    Fixture f;
    f.view.chart()->updateData();
    auto crosshair = std::make_shared<Crosshair>();
    auto delegate = std::make_shared<CrosshairEvents>();
    crosshair->setDelegate(delegate);
    // With jumps-to-click the hairs go to the press position; the crosshair is also hidden here,
    // and the test shows it still answers presses.
    crosshair->setJumpsToClick(true);
    crosshair->setVisible(false);
    f.view.chart()->cartesianSystem().addCrosshair(crosshair);

    send(f.view, QEvent::MouseButtonPress, f.view.positionForValue(25, 75), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(crosshair->isMoving());
    send(f.view, QEvent::MouseMove, f.view.positionForValue(40, 60), Qt::NoButton, Qt::LeftButton);
    // Dragged beyond the plot: the values stop at the visible ranges.
    const QRectF plot = f.view.plotRect();
    send(
        f.view, QEvent::MouseMove, QPointF(plot.right() + 30, plot.top() - 30), Qt::NoButton, Qt::LeftButton);
    send(f.view, QEvent::MouseButtonRelease, QPointF(plot.right() + 30, plot.top() - 30), Qt::LeftButton,
        Qt::NoButton);

    // Press gives begin and a jump to 25/75, each drag a move, release only end; so event 2 is the
    // first drag at 40 and event 4 the release.
    EXPECT_EQ(delegate->names(), (std::vector<std::string> { "begin", "move", "move", "move", "end" }));
    EXPECT_NEAR(delegate->events[0].second.x(), 25, 0.5);
    EXPECT_NEAR(delegate->events[0].second.y(), 75, 0.5);
    EXPECT_NEAR(delegate->events[2].second.x(), 40, 0.5);
    // Right of and above the plot are clamped to the maxima of both visible ranges, 100 and 100.
    EXPECT_EQ(delegate->events[4].second, QPointF(100, 100));
    EXPECT_FALSE(crosshair->isMoving());
}

TEST(ChartkitCrosshair, NoInteractionModeAndPressesOutsideThePlotMoveNothing)
{
    Fixture f;
    f.view.chart()->updateData();
    auto crosshair = std::make_shared<Crosshair>();
    auto delegate = std::make_shared<CrosshairEvents>();
    crosshair->setDelegate(delegate);
    crosshair->setJumpsToClick(true);
    f.view.chart()->cartesianSystem().addCrosshair(crosshair);

    // (2, 2) lies in the view's corner, outside the plot, so this press must not move the hairs.
    send(f.view, QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton);
    send(f.view, QEvent::MouseButtonRelease, QPointF(2, 2), Qt::LeftButton, Qt::NoButton);
    // With interaction off, even a press in the middle of the plot leaves the crosshair alone.
    f.view.chart()->setUserInteractionMode(UserInteractionMode::None);
    send(f.view, QEvent::MouseButtonPress, f.view.positionForValue(50, 50), Qt::LeftButton, Qt::LeftButton);
    send(f.view, QEvent::MouseButtonRelease, f.view.positionForValue(50, 50), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(delegate->events.empty());

    // A delegate that is gone is simply not called.
    f.view.chart()->setUserInteractionMode(UserInteractionMode::All);
    // The temporary is the only owner, so this delegate is destroyed as soon as the statement
    // ends; the press must still move the hairs.
    crosshair->setDelegate(std::make_shared<CrosshairEvents>());
    send(f.view, QEvent::MouseButtonPress, f.view.positionForValue(50, 50), Qt::LeftButton, Qt::LeftButton);
    send(f.view, QEvent::MouseButtonRelease, f.view.positionForValue(50, 50), Qt::LeftButton, Qt::NoButton);
    EXPECT_NEAR(crosshair->xHairValue(), 50, 0.5);
}

TEST(ChartkitHover, OldPointEndsBeforeNewPointBeginsAndMarkersCountLikeColumns)
{
    Fixture f;
    // Three columns 50 high at x 20, 50 and 80, and a bubble at 80/90 above the third column.
    f.add<ColumnSeries>(0, { { 20, 50 }, { 50, 50 }, { 80, 50 } });
    f.add<BubbleSeries>(1, { { 80, 90 } });
    auto delegate = std::make_shared<HoverEvents>();
    f.view.chart()->setDelegate(delegate);
    f.view.chart()->setHoverEnabled(true);
    f.view.chart()->updateData();

    auto move = [&](double x, double y) {
        send(f.view, QEvent::MouseMove, f.view.positionForValue(x, y), Qt::NoButton, Qt::NoButton);
    };
    // Trace: (20,25) begins column 20, (20,30) continues it, (50,25) ends 20 and begins 50,
    // (50,75) ends 50, (80,90) begins the marker, and the leave event ends it.
    move(20, 25);
    move(20, 30);
    move(50, 25);
    move(50, 75); // above the column: nothing there
    move(80, 90); // the marker
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&f.view, &leave);

    using P = std::pair<double, HoverPhase>;
    EXPECT_EQ(delegate->events,
        (std::vector<P> { { 20, HoverPhase::Begin }, { 20, HoverPhase::Continue }, { 20, HoverPhase::End },
            { 50, HoverPhase::Begin }, { 50, HoverPhase::End }, { 80, HoverPhase::Begin },
            { 80, HoverPhase::End } }));

    delegate->events.clear();
    // With hover off, moves over a column give the delegate no calls at all.
    f.view.chart()->setHoverEnabled(false);
    move(20, 25);
    EXPECT_TRUE(delegate->events.empty());
}

TEST(ChartkitHover, AReloadUnderThePointerEndsTheHoverAndTheNextMoveBeginsAnew)
{
    Fixture f;
    f.add<ColumnSeries>(0, { { 20, 50 } });
    auto delegate = std::make_shared<HoverEvents>();
    f.view.chart()->setDelegate(delegate);
    f.view.chart()->setHoverEnabled(true);
    f.view.chart()->updateData();
    auto move = [&](double y) {
        send(f.view, QEvent::MouseMove, f.view.positionForValue(20, y), Qt::NoButton, Qt::NoButton);
    };
    move(25);
    // A reload with the pointer still over the column ends the hover, so the next move gives
    // Begin, not Continue.
    f.view.chart()->updateData();
    move(26);
    move(27);
    using P = std::pair<double, HoverPhase>;
    EXPECT_EQ(delegate->events,
        (std::vector<P> { { 20, HoverPhase::Begin }, { 20, HoverPhase::End }, { 20, HoverPhase::Begin },
            { 20, HoverPhase::Continue } }));
}

TEST(ChartkitTooltip, AColumnBelowTheAxisKeepsItsTooltipAtTheAxis)
{
    Fixture f;
    // A column from the axis at 0 down to -7, below the visible range that starts at 0.
    auto columns = f.add<ColumnSeries>(0, { { 20, -7 } });
    f.view.chart()->updateData();
    auto tooltip = std::make_shared<Tooltip>();
    tooltip->setText(QStringLiteral("below"));
    columns->point(0).setTooltip(tooltip);
    tooltip->setVisible(true);
    EXPECT_TRUE(f.view.chart()->isTooltipShown());
    // Renders the chart into an image at the view's size, so pixels can be read at view positions.
    const QImage image = f.view.chart()->capture(f.view.size());
    const QPointF axis = f.view.positionForValue(20, 0);
    // The white box stands just above the axis.
    EXPECT_EQ(image.pixelColor(QPoint(static_cast<int>(axis.x()), static_cast<int>(axis.y()) - 12)),
        QColor(Qt::white));
}

TEST(ChartkitTooltip, ShownOnlyWhenVisibleAndItsPointIsInTheVisibleRanges)
{
    Fixture f;
    // The second point sits at y -5, below the Y axis minimum of 0.
    auto markers = f.add<BubbleSeries>(0, { { 50, 50 }, { 50, -5 } });
    f.view.chart()->updateData();
    auto tip = std::make_shared<Tooltip>();
    tip->setText("433.93 MHz, -71 dBm");
    markers->point(0).setTooltip(tip);
    // A tooltip that has been set but not made visible counts as not shown.
    EXPECT_FALSE(f.view.chart()->isTooltipShown());
    tip->setVisible(true, 0.25);
    EXPECT_TRUE(f.view.chart()->isTooltipShown());
    markers->point(0).setTooltip(nullptr);
    // The same tip moved to the point outside the visible range must stop counting as shown.
    markers->point(1).setTooltip(tip); // below the axis
    EXPECT_FALSE(f.view.chart()->isTooltipShown());
}

TEST(ChartkitView, RepaintsFromAnotherThreadAreCoalesced)
{
    ChartView view;
    view.resize(200, 150);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Lets the paints from the first exposure settle before counting.
    QTest::qWait(50);
    const int before = view.paintedFrames();
    auto chart = view.chart();
    // 2000 publishes from one thread, with no events processed on the GUI thread meanwhile.
    std::thread worker([chart] {
        for (int i = 0; i < 2000; ++i)
            chart->streamData();
    });
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.paintedFrames() > before; }, 30000));
    QTest::qWait(150);
    // 2000 publishes may give at most 10 painted frames.
    EXPECT_LE(view.paintedFrames() - before, 10);
}

// Publishes faster than frames are shown wake the GUI thread once per frame, not once per
// publish: the view asks again only after it has painted what it asked for.
TEST(ChartkitView, PublishesBetweenFramesWakeTheGuiThreadOncePerFrame)
{
    ChartView view;
    view.resize(200, 150);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(50);
    const int framesBefore = view.paintedFrames();
    const int wakeupsBefore = view.wakeups();
    auto chart = view.chart();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200) {
        // Each publish comes from a fresh short-lived thread; processEvents then lets any wakeup
        // arrive, and the 0.5 ms sleep makes publishes far more frequent than frames.
        std::thread([chart] { chart->streamData(); }).join();
        QCoreApplication::processEvents();
        QThread::usleep(500);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.paintedFrames() > framesBefore; }, 30000));
    QTest::qWait(100);
    const int frames = view.paintedFrames() - framesBefore;
    const int wakeups = view.wakeups() - wakeupsBefore;
    EXPECT_GE(wakeups, 1);
    // At most one wakeup more than the frames painted in the same span.
    EXPECT_LE(wakeups, frames + 1) << frames << " frames";
}

// Views with new frames at the same time are repainted on one clock: the GUI thread wakes once
// per frame for all of them, not once per view, and they paint in the same frames.
TEST(ChartkitView, ViewsPublishingTogetherWakeTheGuiThreadOncePerFrameForAll)
{
    QWidget window;
    // The layout and the views become children of window and are destroyed with it; views holds
    // them without owning.
    auto* layout = new QVBoxLayout(&window);
    std::vector<ChartView*> views;
    std::vector<std::shared_ptr<Chart>> charts;
    for (int i = 0; i < 5; ++i) {
        views.push_back(new ChartView);
        layout->addWidget(views.back());
        charts.push_back(views.back()->chart());
    }
    window.resize(240, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    std::vector<int> framesBefore, wakeupsBefore;
    for (const ChartView* v : views) {
        framesBefore.push_back(v->paintedFrames());
        wakeupsBefore.push_back(v->wakeups());
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200) {
        // One thread publishes all five charts back to back, so their new frames come together.
        std::thread([&charts] {
            for (const auto& c : charts)
                c->streamData();
        }).join();
        QCoreApplication::processEvents();
        QThread::usleep(500);
    }
    // True once every view has painted at least one frame since the counters were read.
    const auto allPainted = [&] {
        for (std::size_t i = 0; i < views.size(); ++i)
            if (views[i]->paintedFrames() == framesBefore[i])
                return false;
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(allPainted, 30000));
    QTest::qWait(100);
    int mostFrames = 0, fewestFrames = std::numeric_limits<int>::max(), wakeups = 0;
    for (std::size_t i = 0; i < views.size(); ++i) {
        const int frames = views[i]->paintedFrames() - framesBefore[i];
        mostFrames = std::max(mostFrames, frames);
        fewestFrames = std::min(fewestFrames, frames);
        wakeups += views[i]->wakeups() - wakeupsBefore[i];
    }
    // Wakeups summed over all five views must stay within one of the busiest view's frames, so one
    // wakeup serves every view rather than one per view.
    EXPECT_LE(wakeups, mostFrames + 1) << mostFrames << " frames";
    // No view paints more than one frame more than another.
    EXPECT_LE(mostFrames - fewestFrames, 1);
}

TEST(ChartkitView, ChartOutlivingItsViewKeepsStreamingSafely)
{
    // Held in a unique_ptr so the view can be destroyed while the worker is still publishing.
    auto view = std::make_unique<ChartView>();
    view->show();
    std::shared_ptr<Chart> chart = view->chart();
    std::atomic<bool> stop { false };
    // The worker keeps its own copy of the chart's shared pointer for as long as it runs.
    std::thread worker([chart, &stop] {
        while (!stop)
            chart->streamData();
    });
    QTest::qWait(20);
    view.reset(); // queued repaints for the view must die with it
    QTest::qWait(20);
    stop = true;
    worker.join();
    // After the join only this test's pointer is left: neither the destroyed view nor anything it
    // queued still holds the chart.
    EXPECT_EQ(chart.use_count(), 1);
}
