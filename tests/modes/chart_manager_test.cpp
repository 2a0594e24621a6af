#include "modes/ChartManager.h"
#include "support/ScanTestSupport.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <string>

using namespace scantest;

namespace {

// Records which handler each sub-scan reached.
class RecordingChartManager : public ChartManager {
public:
    explicit RecordingChartManager(QProgressBar* bar = nullptr)
        : ChartManager(bar)
    {
    }
    void prepare(std::shared_ptr<ScanProperties> scan) { setScanProperties(std::move(scan)); }

    void onlySubscan(const std::shared_ptr<const Subscan>& s, ScanProperties&) override { record("only", s); }
    void firstSubscan(const std::shared_ptr<const Subscan>& s, ScanProperties&) override
    {
        record("first", s);
    }
    void intermediateSubscan(const std::shared_ptr<const Subscan>& s, ScanProperties&) override
    {
        record("intermediate", s);
    }
    void lastSubscan(const std::shared_ptr<const Subscan>& s, ScanProperties&) override { record("last", s); }

    std::string calls;

private:
    void record(const char* name, const std::shared_ptr<const Subscan>& s)
    {
        calls += std::string(name) + std::to_string(s->index()) + " ";
    }
};

} // namespace

TEST(ChartManager, RoutesBySubscanCountOfTheScanRecord)
{
    struct Case {
        std::int64_t subscanCount;
        std::vector<std::int64_t> indexes;
        std::string expected;
    };
    const Case cases[] = {
        { 1, { 0, 3, 0 }, "only0 only3 only0 " }, // a one-sub-scan scan ignores the index
        { 2, { 0, 1, 0, 1 }, "first0 last1 first0 last1 " },
        { 4, { 0, 1, 2, 3 }, "first0 intermediate1 intermediate2 last3 " },
        // The count comes from the record, not from the sub-scan: a stale index 7 of a scan of
        // 4 is neither first nor last.
        { 4, { 7 }, "intermediate7 " },
    };
    for (const auto& c : cases) {
        RecordingChartManager manager;
        manager.prepare(scanOf(448, 112, c.subscanCount));
        for (auto index : c.indexes)
            manager.chartSubscan(subscan(flat(112, -80), index, /*total, deliberately wrong*/ 99));
        EXPECT_EQ(manager.calls, c.expected) << "subscanCount " << c.subscanCount;
    }
}

TEST(ChartManager, DropsSubscansBeforeAnyScanRecordAndLeavesTheBarAlone)
{
    QProgressBar bar;
    bar.setValue(42);
    RecordingChartManager manager(&bar);
    manager.chartSubscan(subscan(flat(112, -80), 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(manager.calls, "");
    EXPECT_EQ(bar.value(), 42);
    EXPECT_EQ(manager.scanProperties(), nullptr);
}

TEST(ChartManager, ProgressValueIsUnlimitedButTheBarShowsAtMostHundred)
{
    // 3 sub-scans of 112 points over a scan of 300 points.
    EXPECT_NEAR(ChartManager::progressValue(0, 112, 300), 37.3333333, 1e-6);
    EXPECT_NEAR(ChartManager::progressValue(1, 112, 300), 74.6666667, 1e-6);
    EXPECT_DOUBLE_EQ(ChartManager::progressValue(2, 112, 300), 112.0);
    EXPECT_EQ(ChartManager::progressValue(0, 112, 0), 0.0);
    EXPECT_EQ(ChartManager::displayedProgress(112.0), 100);
    EXPECT_EQ(ChartManager::displayedProgress(-3.0), 0);
    EXPECT_EQ(ChartManager::displayedProgress(std::nan("")), 0);

    QProgressBar bar;
    RecordingChartManager manager(&bar);
    manager.prepare(scanOf(300, 112, 3));
    const int expected[] = { 37, 75, 100 };
    for (int i = 0; i < 3; ++i) {
        manager.chartSubscan(subscan(flat(112, -80), i, 3));
        // Set on the main thread later, not inside chartSubscan.
        EXPECT_TRUE(processEventsUntil([&] { return bar.value() == expected[i]; })) << i;
    }
}

// Sub-scans arrive far faster than a bar needs to move: a burst is one update of the bar, to the
// newest value, not one posted update (and repaint) per sub-scan.
TEST(ChartManager, ABurstOfSubscansSetsTheBarOnceToTheNewestValue)
{
    QProgressBar bar;
    RecordingChartManager manager(&bar);
    manager.prepare(scanOf(336, 112, 3));
    QSignalSpy changes(&bar, &QProgressBar::valueChanged);
    for (int round = 0; round < 20; ++round)
        for (int i = 0; i < 3; ++i)
            manager.chartSubscan(subscan(flat(112, -80), i, 3));
    manager.chartSubscan(subscan(flat(112, -80), 1, 3));
    EXPECT_TRUE(processEventsUntil([&] { return bar.value() == 67; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 1);

    // Another sub-scan soon after: shown, once its frame is due.
    manager.chartSubscan(subscan(flat(112, -80), 2, 3));
    EXPECT_TRUE(processEventsUntil([&] { return bar.value() == 100; }));
    EXPECT_EQ(changes.count(), 2);
}

TEST(ChartManager, ResetDropsProgressQueuedBeforeIt)
{
    QProgressBar bar;
    RecordingChartManager manager(&bar);
    manager.prepare(scanOf(300, 112, 3));
    manager.chartSubscan(subscan(flat(112, -80), 1, 3));
    manager.resetProgressIndicator();
    EXPECT_EQ(bar.value(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.value(), 0);
}

TEST(ChartManager, ProgressUpdateForAVanishedBarIsHarmless)
{
    auto* bar = new QProgressBar;
    RecordingChartManager manager(bar);
    manager.prepare(scanOf(300, 112, 3));
    manager.chartSubscan(subscan(flat(112, -80), 0, 3));
    delete bar;
    QCoreApplication::processEvents();
    EXPECT_EQ(manager.progressIndicator(), nullptr);
    manager.resetProgressIndicator();
}
