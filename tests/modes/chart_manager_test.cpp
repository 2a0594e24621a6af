#include "modes/ChartManager.h"
#include "support/ScanTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace scantest;

namespace {

// Every progress value shown, in order.
struct ShownProgress {
    std::shared_ptr<std::vector<int>> values = std::make_shared<std::vector<int>>();
    ChartManager::ProgressShown shown() const
    {
        return [values = values](int value) { values->push_back(value); };
    }
    int last() const { return values->empty() ? -1 : values->back(); }
};

// Records which handler each sub-scan reached.
class RecordingChartManager : public ChartManager {
public:
    RecordingChartManager() = default;
    explicit RecordingChartManager(const ShownProgress& progress) { setProgressShown(progress.shown()); }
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

TEST(ChartManager, DropsSubscansBeforeAnyScanRecordAndShowsNoProgress)
{
    ShownProgress progress;
    RecordingChartManager manager(progress);
    manager.chartSubscan(subscan(flat(112, -80), 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(manager.calls, "");
    EXPECT_TRUE(progress.values->empty());
    EXPECT_EQ(manager.scanProperties(), nullptr);
}

TEST(ChartManager, ProgressValueIsUnlimitedButAtMostHundredIsShown)
{
    // 3 sub-scans of 112 points over a scan of 300 points.
    EXPECT_NEAR(ChartManager::progressValue(0, 112, 300), 37.3333333, 1e-6);
    EXPECT_NEAR(ChartManager::progressValue(1, 112, 300), 74.6666667, 1e-6);
    EXPECT_DOUBLE_EQ(ChartManager::progressValue(2, 112, 300), 112.0);
    EXPECT_EQ(ChartManager::progressValue(0, 112, 0), 0.0);
    EXPECT_EQ(ChartManager::displayedProgress(112.0), 100);
    EXPECT_EQ(ChartManager::displayedProgress(-3.0), 0);
    EXPECT_EQ(ChartManager::displayedProgress(std::nan("")), 0);

    ShownProgress progress;
    RecordingChartManager manager(progress);
    manager.prepare(scanOf(300, 112, 3));
    const int expected[] = { 37, 75, 100 };
    for (int i = 0; i < 3; ++i) {
        manager.chartSubscan(subscan(flat(112, -80), i, 3));
        // Shown on the main thread later, not inside chartSubscan.
        EXPECT_NE(progress.last(), expected[i]);
        EXPECT_TRUE(processEventsUntil([&] { return progress.last() == expected[i]; })) << i;
    }
}

// Sub-scans arrive far faster than progress needs to move: a burst is one update, to the newest
// value, not one posted update (and repaint) per sub-scan.
TEST(ChartManager, ABurstOfSubscansShowsProgressOnceAtTheNewestValue)
{
    ShownProgress progress;
    RecordingChartManager manager(progress);
    manager.prepare(scanOf(336, 112, 3));
    for (int round = 0; round < 20; ++round)
        for (int i = 0; i < 3; ++i)
            manager.chartSubscan(subscan(flat(112, -80), i, 3));
    manager.chartSubscan(subscan(flat(112, -80), 1, 3));
    EXPECT_TRUE(processEventsUntil([&] { return progress.last() == 67; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(*progress.values, std::vector<int> { 67 });

    // Another sub-scan soon after: shown, once its frame is due.
    manager.chartSubscan(subscan(flat(112, -80), 2, 3));
    EXPECT_TRUE(processEventsUntil([&] { return progress.last() == 100; }));
    EXPECT_EQ(*progress.values, (std::vector<int> { 67, 100 }));
}

TEST(ChartManager, ResetDropsProgressQueuedBeforeIt)
{
    ShownProgress progress;
    RecordingChartManager manager(progress);
    manager.prepare(scanOf(300, 112, 3));
    manager.chartSubscan(subscan(flat(112, -80), 1, 3));
    manager.resetProgressIndicator();
    EXPECT_EQ(*progress.values, std::vector<int> { 0 });
    QCoreApplication::processEvents();
    EXPECT_EQ(*progress.values, std::vector<int> { 0 });
}

// The update on its way holds where progress goes, not the manager.
TEST(ChartManager, ProgressPostedBeforeTheManagerWentIsStillShownSafely)
{
    ShownProgress progress;
    auto manager = std::make_unique<RecordingChartManager>(progress);
    manager->prepare(scanOf(300, 112, 3));
    manager->chartSubscan(subscan(flat(112, -80), 0, 3));
    manager.reset();
    EXPECT_TRUE(processEventsUntil([&] { return progress.last() == 37; }));
}

// Without anywhere to show progress, nothing is posted for it.
TEST(ChartManager, WithoutProgressShownTheManagerChartsAlone)
{
    RecordingChartManager manager;
    manager.prepare(scanOf(300, 112, 3));
    manager.chartSubscan(subscan(flat(112, -80), 0, 3));
    EXPECT_EQ(manager.calls, "first0 ");
    ShownProgress later;
    manager.setProgressShown(later.shown());
    QCoreApplication::processEvents();
    EXPECT_TRUE(later.values->empty());
    manager.resetProgressIndicator();
    EXPECT_EQ(*later.values, std::vector<int> { 0 });
}
