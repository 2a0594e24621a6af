/*
 * Tests the demo link: a simulated analyzer whose timers fire only when a test says, a trace load
 * that posts 2,240 values of -80 to the main thread, and a noise source that returns 7, which adds
 * nothing, so every point is -80. The recording delegate stands in for the modes and keeps the
 * setups, sub-scans and events in the order they came. Each test starts a scan, fires ticks and
 * then checks which sub-scans reached the delegate and where the simulated analyzer was moved.
 */
#include "device/DemoCommunicator.h"
#include "platform/dispatch/PostToMain.h"
#include "support/DeviceTestSupport.h"
#include "support/ManualTimer.h"
#include "support/RecordingSubscanDelegate.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

struct DemoLink {
    ManualTimerFactory timers;
    std::shared_ptr<RecordingSubscanDelegate> modes = std::make_shared<RecordingSubscanDelegate>();
    std::unique_ptr<DemoCommunicator> link
        = std::make_unique<DemoCommunicator>(std::make_unique<DemoRFExplorer>(
            [this](std::function<void()> tick) { return timers.make(std::move(tick)); },
            [](QObject* context, std::function<void(std::vector<int>)> loaded) {
                // Posted, not called, so the trace arrives only once the event loop runs; start
                // therefore waits for the timer instead of assuming it runs.
                postToMain(context, [loaded] { loaded(std::vector<int>(2240, -80)); });
            },
            [] { return 7; }));

    DemoLink() { link->setSubscanDelegate(modes); }
    // Two rounds, so that work one queue hands to the other while the first is waited for is also
    // run before the test looks.
    void settle()
    {
        for (int i = 0; i < 2; ++i) {
            link->readingQueue().waitUntilAllOperationsAreFinished();
            link->writingQueue().waitUntilAllOperationsAreFinished();
        }
    }
    void start(uint64_t startHz, uint64_t stopHz, uint64_t rbwHz)
    {
        int completions = 0;
        // The wait asks for exactly one completion and a running latest timer; the timer runs only
        // after the posted trace load was handled.
        link->startNewScan(startHz, stopHz, rbwHz, [&] { ++completions; });
        ASSERT_TRUE(
            waitUntil([&] { return completions == 1 && timers.latest() && timers.latest()->running; }));
    }
    // One tick of the simulated analyzer, handled to its end.
    void tick()
    {
        timers.fireAll();
        settle();
    }
};

} // namespace

TEST(DemoCommunicator, LimitsAreKnownFromCreation)
{
    DemoLink d;
    EXPECT_EQ(d.link->rfeProperties(), RFEProperties(15 * kMHz, 2700 * kMHz, 2 * kMHz, 600 * kMHz, 112));
    EXPECT_TRUE(d.modes->limits().empty()); // passed on by the shell, never by the link
}

TEST(DemoCommunicator, AnalyzerSpacingGivesOneSubscanOverTheWholeRange)
{
    DemoLink d;
    // A resolution of 0 takes the analyzer's own spacing: one sub-scan of 400 MHz and 112 points
    // covers the whole range.
    d.start(100 * kMHz, 500 * kMHz, 0);
    ASSERT_EQ(d.modes->setups().size(), 1u);
    const auto setup = d.modes->setups()[0];
    EXPECT_EQ(setup.startHz, 100 * kMHz);
    EXPECT_EQ(setup.stopHz, 500 * kMHz);
    EXPECT_EQ(setup.subscanSizeHz, 400 * kMHz);
    EXPECT_EQ(setup.totalSubscans, 1);
    EXPECT_EQ(setup.pointsPerSubscan, 112);
    for (int i = 0; i < 3; ++i)
        d.tick();
    EXPECT_EQ(d.modes->indexes(), (std::vector<int64_t> { 0, 0, 0 }));
    EXPECT_EQ(d.modes->subscans()[0]->totalSubscans(), 1);
    EXPECT_EQ(d.modes->subscans()[0]->amplitudes(), std::vector<int64_t>(112, -80));
    // With a single sub-scan the analyzer is never sent to another one, so its start stays 0.
    EXPECT_EQ(d.link->demoRFExplorer().currentSubscanStartHz(), 0u); // never moved
}

TEST(DemoCommunicator, SubscansArriveInPlanOrderAndTheAnalyzerFollowsThePlan)
{
    DemoLink d;
    d.start(100 * kMHz, 400 * kMHz, 1 * kMHz); // sub-scans of 113 MHz: three
    const auto plan = d.link->subscanningProperties();
    ASSERT_EQ(plan->requiredSubscans(), 3u);
    for (int i = 0; i < 5; ++i)
        d.tick();
    // After the fifth sweep, of sub-scan 1, the analyzer has already been sent on to sub-scan 2,
    // one ahead of the last sweep delivered.
    EXPECT_EQ(d.modes->indexes(), (std::vector<int64_t> { 0, 1, 2, 0, 1 }));
    EXPECT_EQ(d.link->demoRFExplorer().currentSubscanIndex(), 2);
    EXPECT_EQ(d.link->demoRFExplorer().currentSubscanStartHz(), plan->subscanStartsHz()[2]);

    // A sweep of another sub-scan than the plan's is dropped and does not move the scan.
    d.link->receiveDemoSubscan(std::vector<int64_t>(112, -1), 0, 0, d.link->scanGeneration());
    d.settle();
    EXPECT_EQ(d.modes->subscanCount(), 5u);
    EXPECT_EQ(plan->currentSubscanIndex(), 2);
}

TEST(DemoCommunicator, PlansWithItsOwnLimitsNotTheReportedOnes)
{
    DemoLink d;
    d.start(3000 * kMHz, 3900 * kMHz, 5 * kMHz); // above the reported 2.7 GHz, wider than 300 MHz
    const auto plan = d.link->subscanningProperties();
    EXPECT_LE(plan->subscanSizeHz(), 300 * kMHz);
    EXPECT_EQ(plan->pointsPerSubscan(), 112);
    EXPECT_EQ(plan->subscanStartsHz()[0], 3000 * kMHz); // no frequency limit cuts it
    EXPECT_GT(plan->subscanEndsHz()[plan->requiredSubscans() - 1], 3900 * kMHz);
}

TEST(DemoCommunicator, StopDropsLaterSweepsAndANewStartBeginsAtSubscanZero)
{
    DemoLink d;
    d.start(100 * kMHz, 400 * kMHz, 1 * kMHz);
    d.tick();
    // The stop halts the timer; a sweep of the next sub-scan, 1, with the current generation is
    // still dropped afterwards.
    d.link->stopReadingData();
    EXPECT_FALSE(d.timers.latest()->running);
    d.link->receiveDemoSubscan(std::vector<int64_t>(112, -1), 1, 0, d.link->scanGeneration()); // a late tick
    d.settle();
    EXPECT_EQ(d.modes->subscanCount(), 1u);

    // The restart plans afresh: a second setup, and the first sweep is again sub-scan 0.
    d.start(100 * kMHz, 400 * kMHz, 1 * kMHz);
    d.tick();
    EXPECT_EQ(d.modes->indexes(), (std::vector<int64_t> { 0, 0 }));
    EXPECT_EQ(d.modes->setups().size(), 2u);
}

TEST(DemoCommunicator, StartWithoutAModeStillRunsAndCompletesOnTheMainThread)
{
    DemoLink d;
    d.link->setSubscanDelegate(nullptr);
    bool onMain = false;
    int completions = 0;
    d.link->startNewScan(100 * kMHz, 400 * kMHz, 1 * kMHz, [&] {
        ++completions;
        onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    ASSERT_TRUE(
        waitUntil([&] { return completions == 1 && d.timers.latest() && d.timers.latest()->running; }));
    d.tick();
    d.tick();
    // Two sweeps with no delegate still move the plan from 0 to 2.
    EXPECT_EQ(d.link->subscanningProperties()->currentSubscanIndex(), 2); // moved on all the same
    EXPECT_TRUE(onMain);
    // Gives a second completion time to arrive, if one were posted; the count must stay 1.
    QTest::qWait(10);
    EXPECT_EQ(completions, 1);
}

// A sweep of the old scan that arrives as a Start begins, with the link paused between looking at
// its state and queueing the sweep: it never enters the new scan.
TEST(DemoCommunicator, ASweepThatArrivedBeforeAStartNeverEntersTheNewScan)
{
    DemoLink d;
    d.start(100 * kMHz, 500 * kMHz, 0);
    const auto oldTimer = d.timers.latest();
    // The probe runs inside the old timer's tick, between the link looking at its state and
    // queueing the sweep; it clears itself first so that it runs once.
    d.link->setArrivalProbe([&] {
        d.link->setArrivalProbe({});
        d.start(100 * kMHz, 300 * kMHz, 0);
        d.settle();
    });
    ASSERT_TRUE(oldTimer->fire());
    d.settle();
    ASSERT_EQ(d.modes->setups().size(), 2u);
    // The last event is the new scan's setup, so the old sweep never entered it.
    EXPECT_EQ(d.modes->events().back().kind, "setup");

    d.tick(); // the new scan's own sweep
    EXPECT_EQ(d.modes->events().back().kind, "subscan");
}
