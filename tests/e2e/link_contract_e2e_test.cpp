#include "AnalyzerEmulator.h"
#include "ScanRecordingMode.h"
#include "device/DemoCommunicator.h"
#include "device/SerialCommunicator.h"
#include "platform/dispatch/DispatchTimer.h"
#include "settings/CSVReaderWriter.h"
#include "support/DeviceTestSupport.h"
#include "support/FakePortEnumerator.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

struct Request {
    uint64_t startHz, stopHz, rbwHz;
    int64_t subscans;
};

// One device link of each kind, with what it takes to run: the emulator for the serial link,
// the bundled demo trace and a fast timer for the demo link.
struct LinkUnderTest {
    std::unique_ptr<AnalyzerEmulator> emulator;
    std::unique_ptr<RFEDataSource> link;
    Request first, second;
};

LinkUnderTest serialLink()
{
    LinkUnderTest t;
    AnalyzerEmulator::Options options;
    options.sweepIntervalMs = 3;
    options.initialStartHz = 500 * kMHz;
    options.initialStopHz = 600 * kMHz;
    t.emulator = std::make_unique<AnalyzerEmulator>(options);
    EXPECT_TRUE(t.emulator->start());
    t.link = std::make_unique<SerialCommunicator>(
        FakePortEnumerator::analyzerPort(QString::fromStdString(t.emulator->portPath())));
    EXPECT_TRUE(waitUntil([&] { return t.link->rfeProperties().has_value(); }));
    t.first = { 100 * kMHz, 130 * kMHz, 100000, 3 };
    t.second = { 200 * kMHz, 220 * kMHz, 100000, 2 };
    return t;
}

LinkUnderTest demoLink()
{
    LinkUnderTest t;
    t.link = std::make_unique<DemoCommunicator>(std::make_unique<DemoRFExplorer>(
        [](std::function<void()> tick) {
            return std::make_unique<DispatchTimer>(
                QStringLiteral("com.Tarnwell.DemoDataQueue"), std::chrono::milliseconds(3), std::move(tick));
        },
        [](QObject* context, std::function<void(std::vector<int>)> loaded) {
            CSVReaderWriter::sharedInstance().readAmplitudesFromCSV(
                QStringLiteral(":/demoTrace1.csv"), std::move(loaded), context);
        },
        [] { return 7; }));
    t.first = { 100 * kMHz, 400 * kMHz, 1 * kMHz, 3 };
    t.second = { 100 * kMHz, 300 * kMHz, 1 * kMHz, 2 };
    return t;
}

class LinkContract : public testing::TestWithParam<const char*> {
protected:
    LinkUnderTest make() { return std::string(GetParam()) == "serial" ? serialLink() : demoLink(); }
};

} // namespace

// What every mode relies on: setupCharts before any sub-scan of its Start, on the writing
// queue; sub-scans in plan order on the reading queue, none of an earlier Start once the next
// has set up; the completion exactly once, on the main thread.
TEST_P(LinkContract, SetupThenSubscansInPlanOrderAndOneCompletionOnTheMainThread)
{
    LinkUnderTest t = make();
    auto mode = std::make_shared<ScanRecordingMode>();
    t.link->setSubscanDelegate(mode);
    QThread* const mainThread = QCoreApplication::instance()->thread();
    std::vector<QThread*> completionThreads;

    for (const Request& request : { t.first, t.second }) {
        const size_t starts = completionThreads.size();
        t.link->startNewScan(request.startHz, request.stopHz, request.rbwHz,
            [&] { completionThreads.push_back(QThread::currentThread()); });
        // Counted from the Start's completion on: until the set-up runs, the earlier scan's
        // sub-scans still arrive.
        ASSERT_TRUE(waitUntil([&] { return completionThreads.size() > starts; }));
        const size_t before = mode->subscanCount();
        ASSERT_TRUE(waitUntil([&] { return mode->subscanCount() >= before + 2 * request.subscans + 1; }));
    }
    t.link->stopReadingData();
    QTest::qWait(20);
    t.link.reset();

    EXPECT_EQ(completionThreads, (std::vector<QThread*> { mainThread, mainThread }));
    const auto setups = mode->setups();
    ASSERT_EQ(setups.size(), 2u);
    EXPECT_EQ(setups[0].totalSubscans, t.first.subscans);
    EXPECT_EQ(setups[1].totalSubscans, t.second.subscans);

    int setupsSeen = 0;
    int64_t expectedIndex = 0;
    const auto subscans = mode->subscans();
    size_t next = 0;
    for (const auto& event : mode->events()) {
        EXPECT_NE(event.thread, mainThread) << event.kind;
        if (event.kind == "setup") {
            ++setupsSeen;
            expectedIndex = 0;
        } else if (event.kind == "subscan") {
            ASSERT_GE(setupsSeen, 1) << "a sub-scan before any setupCharts";
            const auto& subscan = subscans[next++];
            const Request& request = setupsSeen == 1 ? t.first : t.second;
            EXPECT_EQ(subscan->totalSubscans(), request.subscans);
            EXPECT_EQ(subscan->index(), expectedIndex);
            EXPECT_EQ(static_cast<int64_t>(subscan->amplitudes().size()),
                setups[static_cast<size_t>(setupsSeen - 1)].pointsPerSubscan);
            expectedIndex = (expectedIndex + 1) % request.subscans;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLinks, LinkContract, testing::Values("serial", "demo"));
