/*
 * Tests the simulated analyzer on its own: how each point of a sweep is taken from the loaded
 * trace, the noise and the floor, the cycling sub-scan index, the timer's life over starts and
 * stops, and that stale loads and ticks keep their own generation. The harness sets the trace,
 * counts loads, can hold loads back for the test to run in its own order, and records every sweep
 * with its index and generation.
 */
#include "device/DemoRFExplorer.h"
#include "device/DemoRFExplorerDelegate.h"
#include "platform/dispatch/PostToMain.h"
#include "support/DeviceTestSupport.h"
#include "support/ManualTimer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <set>

namespace {

struct Sweeps : DemoRFExplorerDelegate {
    std::mutex mutex;
    std::vector<std::vector<int64_t>> sweeps;
    std::vector<int64_t> indexes;
    std::vector<uint64_t> generations;
    void receiveDemoSubscan(
        std::vector<int64_t> amplitudes, int64_t subscanIndex, uint64_t, uint64_t generation) override
    {
        // The same lock is taken by tick when it reads the last sweep.
        std::lock_guard lock(mutex);
        sweeps.push_back(std::move(amplitudes));
        indexes.push_back(subscanIndex);
        generations.push_back(generation);
    }
};

// A simulated analyzer with a trace of the test's choosing, timers that fire on demand and a
// noise source the test sets (7 is no noise).
struct Harness {
    ManualTimerFactory timers;
    std::vector<int> trace;
    std::atomic<int> loads { 0 };
    std::atomic<int> noise { 7 };
    bool deferLoads = false;
    std::vector<std::function<void()>> pendingLoads;
    Sweeps sweeps;
    DemoRFExplorer analyzer { [this](std::function<void()> tick) { return timers.make(std::move(tick)); },
        [this](QObject* context, std::function<void(std::vector<int>)> loaded) {
            ++loads;
            if (deferLoads)
                pendingLoads.push_back([loaded, t = trace] { loaded(t); });
            else
                postToMain(context, [loaded, t = trace] { loaded(t); });
        },
        [this] { return noise.load(); } };
    Harness() { analyzer.setDelegate(&sweeps); }

    // Starts and waits for the trace load to start the timer.
    void start(int64_t subscans, int64_t points)
    {
        analyzer.start(subscans, points);
        // The timer is created stopped; it is ready to resume until the load starts it.
        ASSERT_TRUE(waitUntil([&] { return !analyzer.isTimerReadyToResume(); }));
    }
    std::vector<int64_t> tick()
    {
        const size_t before = sweeps.sweeps.size();
        EXPECT_TRUE(timers.latest()->fire());
        std::lock_guard lock(sweeps.mutex);
        // Empty when the tick delivered no sweep.
        return sweeps.sweeps.size() > before ? sweeps.sweeps.back() : std::vector<int64_t> {};
    }
};

// Values fall as i rises within each hundred and stay between -10 and -109, above the -120 floor.
std::vector<int> ramp(int count)
{
    // Distinct values within the analyzer's range: value i is -(i % 100) - 10.
    std::vector<int> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        values[static_cast<size_t>(i)] = -(i % 100) - 10;
    return values;
}

// A half-open stretch: from is included, to is not.
int64_t maxOf(const std::vector<int>& trace, int from, int to)
{
    return *std::max_element(trace.begin() + from, trace.begin() + to);
}

} // namespace

TEST(DemoRFExplorer, EachPointIsTheMaximumOfItsStretchOfTheTrace)
{
    {
        SCOPED_TRACE("2,240 values, one sub-scan: 20 values a point");
        Harness h;
        h.trace = ramp(2240);
        h.start(1, 112);
        const auto sweep = h.tick();
        ASSERT_EQ(sweep.size(), 112u);
        for (int p = 0; p < 111; ++p)
            EXPECT_EQ(sweep[static_cast<size_t>(p)], maxOf(h.trace, 20 * p, 20 * p + 20)) << p;
        // 2,240 / 112 = 20 values a point; the last window, 2,220 to 2,240, would end past the
        // trace and stops at 2,239, leaving out the last value.
        EXPECT_EQ(sweep[111], maxOf(h.trace, 2220, 2239)); // the end pulled back to 2,239
    }
    {
        // 2,250 / 2 = 1,125 values a sub-scan, 1,125 / 112 gives 10 a point; point p of sub-scan 1
        // covers 1,125 + 10p to 1,135 + 10p, and point 111 ends at 2,245.
        SCOPED_TRACE("2,250 values, two sub-scans: 10 values a point from 1,125");
        Harness h;
        h.trace = ramp(2250);
        h.start(2, 112);
        h.analyzer.setNextSubscan(300000000, 600000000);
        const auto sweep = h.tick();
        ASSERT_EQ(sweep.size(), 112u);
        for (int p = 0; p < 112; ++p)
            EXPECT_EQ(sweep[static_cast<size_t>(p)], maxOf(h.trace, 1125 + 10 * p, 1135 + 10 * p)) << p;
    }
    {
        // 224 / 4 = 56 values a sub-scan, fewer than 112 points, so each point takes one value:
        // sub-scan 1 starts at 56 and point p reads 56 + p.
        SCOPED_TRACE("224 values, four sub-scans: points run past the trace");
        Harness h;
        h.trace = ramp(224);
        h.start(4, 112);
        h.analyzer.setNextSubscan(0, 0);
        auto sweep = h.tick();
        for (int p = 0; p < 112; ++p)
            EXPECT_EQ(sweep[static_cast<size_t>(p)], h.trace[static_cast<size_t>(56 + p)]) << p;
        h.analyzer.setNextSubscan(0, 0);
        h.analyzer.setNextSubscan(0, 0);
        // Sub-scan 3 starts at 168, so points 0 to 55 reach 223, the last value.
        ASSERT_EQ(h.analyzer.currentSubscanIndex(), 3);
        sweep = h.tick();
        // From point 55 on the windows are empty; they take the trace's last value.
        for (int p = 55; p < 112; ++p)
            EXPECT_EQ(sweep[static_cast<size_t>(p)], h.trace.back()) << p;
    }
}

// Noise r gives an offset of r - 7, so around -50 the fourteen settings give -57 to -44.
TEST(DemoRFExplorer, NoiseSpansMinus7ToPlus6AndNeverGoesBelowTheFloor)
{
    Harness h;
    h.trace = std::vector<int>(112, -50);
    h.start(1, 112);
    std::set<int64_t> seen;
    for (int r = 0; r < 14; ++r) {
        h.noise = r;
        for (int64_t v : h.tick())
            seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 14u);
    EXPECT_EQ(*seen.begin(), -57);
    EXPECT_EQ(*seen.rbegin(), -44);

    struct Case {
        int trace;
        int64_t lowest, highest;
    };
    for (const Case& c :
        { Case { -127, -120, -120 }, Case { -125, -120, -119 }, Case { -113, -120, -107 } }) {
        Harness floor;
        floor.trace = std::vector<int>(10, c.trace);
        floor.start(1, 10);
        floor.noise = 0;
        EXPECT_EQ(floor.tick().front(), c.lowest) << c.trace;
        floor.noise = 13;
        EXPECT_EQ(floor.tick().front(), c.highest) << c.trace;
    }
}

TEST(DemoRFExplorer, SubscanIndexCyclesAndTravelsWithTheSweep)
{
    Harness h;
    h.trace = ramp(600);
    h.start(3, 10);
    std::vector<int64_t> indexes;
    for (int i = 0; i < 7; ++i) {
        h.tick();
        h.analyzer.setNextSubscan(1000 * static_cast<uint64_t>(i), 0);
    }
    EXPECT_EQ(h.sweeps.indexes, (std::vector<int64_t> { 0, 1, 2, 0, 1, 2, 0 }));
    // The last call, with i = 6, set the start to 6,000.
    EXPECT_EQ(h.analyzer.currentSubscanStartHz(), 6000u);
}

TEST(DemoRFExplorer, TimerLifecycle)
{
    Harness h;
    h.trace = ramp(100);
    EXPECT_FALSE(h.analyzer.hasTimer());

    // Created stopped; the trace load starts it.
    h.analyzer.start(1, 10);
    EXPECT_TRUE(h.analyzer.hasTimer());
    EXPECT_TRUE(h.analyzer.isTimerReadyToResume());
    EXPECT_FALSE(h.timers.latest()->running);
    // A stop while the trace loads leaves the created timer alone.
    h.analyzer.stop();
    EXPECT_TRUE(h.analyzer.hasTimer());
    ASSERT_TRUE(waitUntil([&] { return h.timers.latest()->running.load(); }));

    // Stop while running, then start: exactly one timer left firing.
    h.analyzer.stop();
    EXPECT_FALSE(h.analyzer.hasTimer());
    EXPECT_TRUE(h.timers.all()[0]->cancelled);
    h.start(1, 10);
    // Three timers in all: the first, stopped and cancelled, and two from back-to-back starts, of
    // which only the last fires.
    h.analyzer.start(1, 10); // replaced before its load: the earlier one is cancelled too
    ASSERT_TRUE(waitUntil([&] { return h.timers.latest()->running.load(); }));
    EXPECT_EQ(h.timers.fireAll(), 1);
    EXPECT_EQ(h.timers.all().size(), 3u);
}

TEST(DemoRFExplorer, ALoadForASupersededStartIsIgnored)
{
    Harness h;
    h.deferLoads = true;
    h.trace = ramp(100);
    // The third argument is the start's generation, carried by each of its sweeps.
    h.analyzer.start(1, 10, 41);
    h.trace = ramp(1000);
    h.analyzer.start(2, 10, 42);
    ASSERT_EQ(h.pendingLoads.size(), 2u);
    // The second start's load runs first; the late first one must not replace its trace or plan.
    h.pendingLoads[1]();
    h.pendingLoads[0](); // late, for the first start
    // The second start's figures hold: 1,000 values over two sub-scans, 50 a point.
    const auto sweep = h.tick();
    // 1,000 values over two sub-scans of 10 points give 50 a point: point 1 covers 50 to 100.
    EXPECT_EQ(sweep[1], maxOf(ramp(1000), 50, 100));
    EXPECT_EQ(h.timers.fireAll(), 1);
    // A tick of the replaced timer still under way speaks for the first start.
    h.timers.all()[0]->handler();
    // The first tick and fireAll give 42; the old timer's handler, called directly, still gives
    // 41.
    EXPECT_EQ(h.sweeps.generations, (std::vector<uint64_t> { 42, 42, 41 }));
}

TEST(DemoRFExplorer, DegenerateScansNeitherCrashNorReadOutsideTheTrace)
{
    struct Case {
        const char* name;
        int traceSize;
        int64_t subscans, points;
        size_t sweepSize;
    };
    // Each case must yield a sweep of the given size, with no value under the floor, and a second
    // tick after moving to the next sub-scan must also run.
    for (const Case& c : { Case { "empty trace", 0, 1, 5, 5 }, Case { "no sub-scans", 50, 0, 5, 5 },
             Case { "no points", 50, 1, 0, 0 }, Case { "negative counts", 50, -2, -3, 0 },
             Case { "more points than values", 3, 2, 40, 40 } }) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.trace = ramp(c.traceSize);
        h.start(c.subscans, c.points);
        const auto sweep = h.tick();
        EXPECT_EQ(sweep.size(), c.sweepSize);
        for (int64_t v : sweep)
            EXPECT_GE(v, -120);
        h.analyzer.setNextSubscan(0, 0);
        h.tick();
    }
}
