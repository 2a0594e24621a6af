#include "device/RFEProtocol.h"
#include "device/SerialCommunicator.h"
#include "support/DeviceTestSupport.h"
#include "support/FakeSerialPort.h"
#include "support/RecordingSubscanDelegate.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

namespace {

// A report of the analyzer at `startKhz` with 112 points, 15 to 2,700 MHz, spans up to 600 MHz.
QByteArray report(uint64_t startKhz, const char* points = "0112")
{
    QByteArray start = QByteArray::number(static_cast<qulonglong>(startKhz)).rightJustified(7, '0');
    return "#C2-F:" + start + ",0000000,-010,-120," + points
        + ",0,000,0015000,2700000,0600000,00200,0000,000\r";
}

QByteArray sweep(int points, uint8_t byte = 0x50)
{
    QByteArray packet("$S");
    packet.append(static_cast<char>(points));
    packet.append(QByteArray(points, static_cast<char>(byte)));
    packet.append('\r');
    return packet;
}

struct Link {
    std::shared_ptr<FakeSerialPort> port = std::make_shared<FakeSerialPort>();
    std::shared_ptr<RecordingSubscanDelegate> modes = std::make_shared<RecordingSubscanDelegate>();
    std::unique_ptr<SerialCommunicator> link = std::make_unique<SerialCommunicator>(port);

    explicit Link(bool withDelegate = true)
    {
        if (withDelegate)
            link->setSubscanDelegate(modes);
        port->raiseOpened();
    }
    // Each queue can queue work on the other: drain both twice.
    void settle()
    {
        for (int i = 0; i < 2; ++i) {
            link->writingQueue().waitUntilAllOperationsAreFinished();
            link->readingQueue().waitUntilAllOperationsAreFinished();
        }
    }
    // Feeds a packet and lets the link handle it.
    void receive(const QByteArray& packet)
    {
        port->receive(packet);
        settle();
    }
    void start(uint64_t startHz, uint64_t stopHz, uint64_t rbwHz)
    {
        bool done = false;
        link->startNewScan(startHz, stopHz, rbwHz, [&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        settle();
    }
    std::vector<QByteArray> sent() { return port->sent(); }
};

// Keeps a queue busy until the returned promise is kept, so that what is queued behind waits.
std::promise<void> holdQueue(SerialQueue& queue)
{
    std::promise<void> release;
    queue.addOperation([f = release.get_future().share()] { f.wait(); });
    return release;
}

} // namespace

TEST(SerialCommunicator, OpensAt500000BaudAndSwitchesTheScreenOffOnce)
{
    Link l;
    l.settle();
    const auto settings = l.port->settings();
    EXPECT_EQ(settings.baudRate, 500000);
    EXPECT_TRUE(settings.allowsNonStandardBaudRates);
    EXPECT_FALSE(settings.usesDTRDSRFlowControl || settings.usesRTSCTSFlowControl
        || settings.usesDCDOutputFlowControl);
    EXPECT_EQ(settings.numberOfStopBits, SerialPort::StopBits::One);
    EXPECT_EQ(settings.parity, SerialPort::Parity::None);
    EXPECT_EQ(l.port->openCalls(), 1);
    EXPECT_EQ(l.sent(),
        (std::vector<QByteArray> {
            RFEProtocol::screenOffFrame(), RFEProtocol::requestConfigurationFrame() }));
    const auto descriptors = l.port->descriptors();
    ASSERT_EQ(descriptors.size(), 2u);
    EXPECT_EQ(descriptors[0].prefix, "$");
    EXPECT_EQ(descriptors[0].maximumLength, 250);
    EXPECT_EQ(descriptors[1].prefix, "#C");
    EXPECT_EQ(descriptors[1].maximumLength, 100);
}

// The application switches to its first mode right after creating the link, and the switch cancels
// the link's queued work; neither the query for the analyzer's limits nor its answer may be part
// of it.
TEST(SerialCommunicator, TheLimitsSurviveACancelRightAfterOpening)
{
    auto port = std::make_shared<FakeSerialPort>();
    SerialCommunicator link(port);
    std::promise<void> release;
    const auto busy = [waiting = release.get_future().share()] { waiting.wait(); };
    link.writingQueue().addOperation(busy);
    link.readingQueue().addOperation(busy);
    port->raiseOpened();
    port->receive(report(15000));
    link.cancelAllQueueOperations();
    release.set_value();
    link.writingQueue().waitUntilAllOperationsAreFinished();
    link.readingQueue().waitUntilAllOperationsAreFinished();
    EXPECT_EQ(port->sent(),
        (std::vector<QByteArray> {
            RFEProtocol::screenOffFrame(), RFEProtocol::requestConfigurationFrame() }));
    EXPECT_EQ(link.rfeProperties(), RFEProperties(15 * kMHz, 2700 * kMHz, 2 * kMHz, 600 * kMHz, 112));
}

TEST(SerialCommunicator, LimitsComeFromTheFirstUsableReport)
{
    Link l;
    l.receive(sweep(112)); // sweeps never reach the configuration while idle
    l.receive(report(15000, "0000")); // parses, but no points: no limits
    l.receive("#C2-F:garbage\r");
    EXPECT_TRUE(l.modes->limits().empty());
    EXPECT_FALSE(l.link->rfeProperties());
    l.receive(report(15000));
    ASSERT_EQ(l.modes->limits().size(), 1u);
    EXPECT_EQ(l.modes->limits()[0], RFEProperties(15 * kMHz, 2700 * kMHz, 2 * kMHz, 600 * kMHz, 112));
    EXPECT_EQ(l.link->rfeProperties(), l.modes->limits()[0]);

    // Once known, reports while idle are dropped unparsed, and the limits never change.
    l.receive(report(99000));
    EXPECT_EQ(l.link->currentRFEConfiguration().startMhz, 15);
    EXPECT_EQ(l.modes->limits().size(), 1u);

    // Limits learned with no mode shown are kept for the next one.
    Link quiet(false);
    quiet.receive(report(15000));
    EXPECT_TRUE(quiet.link->rfeProperties());
    EXPECT_TRUE(quiet.modes->limits().empty());
}

TEST(SerialCommunicator, StartBeforeTheLimitsPlansWithFallbacksAndLearnsThem)
{
    Link l;
    l.start(100 * kMHz, 300 * kMHz, 250000);
    ASSERT_EQ(l.modes->setups().size(), 1u);
    const auto setup = l.modes->setups()[0];
    EXPECT_EQ(setup.totalSubscans, 8); // 300 MHz span limit, 112 points
    EXPECT_EQ(setup.subscanSizeHz, 28250000u);
    EXPECT_EQ(setup.stopHz, 300 * kMHz);
    const auto sent = l.sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], RFEProtocol::requestConfigurationFrame());
    EXPECT_EQ(sent.back(), RFEProtocol::setSweepRangeFrame(100 * kMHz, 128250000));
    // The report the Start asked for arrives while reading: the mode gets the limits then.
    l.receive(report(100000));
    ASSERT_EQ(l.modes->limits().size(), 1u);
    EXPECT_NE(l.modes->events().back().thread, QCoreApplication::instance()->thread());
}

TEST(SerialCommunicator, SweepsMatchOnlyNearTheCurrentStartWithTheExpectedPointCount)
{
    Link l;
    l.receive(report(15000));
    l.start(100 * kMHz, 300 * kMHz, 250000); // 8 sub-scans of 28.25 MHz

    l.receive(sweep(112)); // no report since the Start: the cleared start matches nothing
    EXPECT_EQ(l.modes->subscanCount(), 0u);

    l.receive(report(100051)); // 51 kHz off
    l.receive(sweep(112));
    EXPECT_EQ(l.modes->subscanCount(), 0u);

    testing::internal::CaptureStdout();
    l.receive(report(100049)); // 49 kHz off
    l.receive(sweep(100));
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console, "ERROR: 100 amplitudes received, expecting 112\n");
    EXPECT_EQ(l.modes->subscanCount(), 0u);
    EXPECT_EQ(l.link->subscanningProperties()->currentSubscanIndex(), 0); // no move

    l.receive(sweep(112, 0xF0));
    ASSERT_EQ(l.modes->subscanCount(), 1u);
    const auto delivered = l.modes->subscans()[0];
    EXPECT_EQ(delivered->index(), 0);
    EXPECT_EQ(delivered->totalSubscans(), 8);
    EXPECT_EQ(delivered->subscanStartHz(), 100 * kMHz);
    EXPECT_EQ(delivered->stepSizeHz(), 250000u);
    EXPECT_EQ(delivered->amplitudes(), std::vector<int64_t>(112, -120));
    EXPECT_EQ(l.sent().back(), RFEProtocol::setSweepRangeFrame(128250000, 156500000));

    // Sub-scan 1 now: a sweep still reporting sub-scan 0's start is dropped.
    l.receive(sweep(112));
    EXPECT_EQ(l.modes->subscanCount(), 1u);
    l.receive(report(128250));
    l.receive(sweep(112));
    EXPECT_EQ(l.modes->indexes(), (std::vector<int64_t> { 0, 1 }));

    const auto counts = l.link->sweepCounts();
    EXPECT_EQ(counts.received, 6u);
    EXPECT_EQ(counts.delivered, 2u);
    EXPECT_EQ(counts.otherRange, 3u);
    EXPECT_EQ(counts.wrongLength, 1u);
    EXPECT_EQ(counts.superseded, 0u);
}

TEST(SerialCommunicator, ThreeSubscansCycleTheRangesAndTheIndexes)
{
    Link l;
    l.receive(report(15000));
    l.start(100 * kMHz, 130 * kMHz, 100000); // three sub-scans of 11.3 MHz
    const auto plan = l.link->subscanningProperties();
    ASSERT_TRUE(plan);
    const auto n = static_cast<int>(plan->requiredSubscans());
    ASSERT_EQ(n, 3);
    const size_t before = l.sent().size();
    for (int k = 0; k < n + 2; ++k) {
        const int index = k % n;
        l.receive(report(plan->subscanStartsHz()[static_cast<size_t>(index)] / 1000));
        l.receive(sweep(112));
    }
    std::vector<int64_t> expected;
    std::vector<QByteArray> ranges;
    for (int k = 0; k < n + 2; ++k) {
        expected.push_back(k % n);
        const auto next = static_cast<size_t>((k + 1) % n);
        ranges.push_back(
            RFEProtocol::setSweepRangeFrame(plan->subscanStartsHz()[next], plan->subscanEndsHz()[next]));
    }
    EXPECT_EQ(l.modes->indexes(), expected);
    const auto sent = l.sent();
    EXPECT_EQ(std::vector<QByteArray>(sent.begin() + static_cast<long>(before), sent.end()), ranges);
}

TEST(SerialCommunicator, OneSubscanStaysOnItsRange)
{
    Link l;
    l.receive(report(15000));
    l.start(2400 * kMHz, 2500 * kMHz, 0);
    const size_t before = l.sent().size();
    l.receive(report(2400000));
    for (int i = 0; i < 3; ++i)
        l.receive(sweep(112));
    EXPECT_EQ(l.modes->indexes(), (std::vector<int64_t> { 0, 0, 0 }));
    EXPECT_EQ(l.sent().size(), before);
}

// One sub-scan's sweeps may wait a little and come in batches; with several, each sweep sends the
// next range, so each is read as it comes.
TEST(SerialCommunicator, ARangeOfOneSubscanIsReadInBatchesAndOfSeveralSweepBySweep)
{
    Link l;
    l.receive(report(15000));
    const struct {
        uint64_t startMHz, stopMHz, rbwHz;
        std::chrono::milliseconds interval;
    } starts[] = {
        { 2400, 2500, 0, SerialCommunicator::batchedReadInterval },
        { 100, 130, 100000, std::chrono::milliseconds(0) },
        { 2400, 2500, 0, SerialCommunicator::batchedReadInterval },
    };
    for (const auto& s : starts) {
        l.start(s.startMHz * kMHz, s.stopMHz * kMHz, s.rbwHz);
        EXPECT_EQ(l.port->readInterval(), s.interval) << s.startMHz;
    }
}

// The sweeps of one read of the line wake the reading queue once, at the end of the read, in order;
// a report in the read that brings the limits reaches the mode after the sweeps before it.
TEST(SerialCommunicator, TheSweepsOfOneReadAreHandedOnOnceAtItsEnd)
{
    Link l;
    l.receive(report(15000));
    l.start(2400 * kMHz, 2500 * kMHz, 0);
    l.receive(report(2400000));

    std::promise<void> release = holdQueue(l.link->readingQueue());
    int judged = 0;
    int queuedAtLastSweep = 0;
    l.link->setArrivalProbe([&] {
        if (++judged == 3)
            queuedAtLastSweep = l.link->readingQueue().operationCount();
    });
    l.port->receiveRead({ sweep(112, 0x02), sweep(112, 0x04), sweep(112, 0x06) });
    EXPECT_EQ(queuedAtLastSweep, 1) << "only the blocking operation, while the read was still judged";
    EXPECT_EQ(l.link->readingQueue().operationCount(), 2);
    release.set_value();
    l.settle();
    std::vector<int64_t> arrived;
    for (const auto& subscan : l.modes->subscans())
        arrived.push_back(subscan->amplitudes()[0]);
    EXPECT_EQ(arrived, (std::vector<int64_t> { -1, -2, -3 }));

    // Started before the limits were known: a report without them, a sweep, then the limits.
    Link early;
    early.start(2400 * kMHz, 2500 * kMHz, 0);
    early.port->receiveRead({ report(2400000, "0000"), sweep(112), report(2400000) });
    early.settle();
    std::vector<std::string> kinds;
    for (const auto& event : early.modes->events())
        kinds.push_back(event.kind);
    EXPECT_EQ(kinds, (std::vector<std::string> { "setup", "subscan", "limits" }));
}

// A mode kept busy for a few sweeps loses none of them: they wait and arrive in order. Only past
// a full mailbox does the oldest waiting sweep give way, counted. A Stop lets what waits arrive.
TEST(SerialCommunicator, ABurstWhileTheModeIsBusyArrivesInOrderAndOnlyPastAFullMailboxIsDropped)
{
    constexpr int depth = static_cast<int>(SerialCommunicator::mailboxDepth);
    for (const int burst : { 2, 5, depth, depth + 1, depth + 7 }) {
        SCOPED_TRACE(burst);
        Link l;
        l.receive(report(15000));
        l.start(2400 * kMHz, 2500 * kMHz, 0);
        l.receive(report(2400000));

        std::promise<void> release = holdQueue(l.link->readingQueue());
        // Sweep k reads -(k % 100) at its first point and -(k / 100) at the others.
        for (int k = 1; k <= burst; ++k) {
            QByteArray numbered = sweep(112, static_cast<uint8_t>(2 * (k / 100)));
            numbered[3] = static_cast<char>(2 * (k % 100));
            l.port->receive(numbered);
        }
        l.link->stopReadingData();
        l.port->receive(sweep(112, 0x7E)); // after the Stop: never read
        release.set_value();
        l.settle();

        const int kept = std::min(burst, depth);
        std::vector<int64_t> arrived;
        for (const auto& subscan : l.modes->subscans())
            arrived.push_back(-subscan->amplitudes()[0] - 100 * subscan->amplitudes()[1]);
        std::vector<int64_t> newest;
        for (int k = burst - kept + 1; k <= burst; ++k)
            newest.push_back(k);
        EXPECT_EQ(arrived, newest);
        const auto counts = l.link->sweepCounts();
        EXPECT_EQ(counts.delivered, static_cast<uint64_t>(kept));
        EXPECT_EQ(counts.superseded, static_cast<uint64_t>(burst - kept));
        EXPECT_EQ(counts.received, static_cast<uint64_t>(burst));
    }
}

// A burst for one sub-scan of several gives the mode that sub-scan once; the sweeps that waited
// behind it are of a range the analyzer is leaving and never enter the next sub-scan.
TEST(SerialCommunicator, ABurstForOneSubscanIsUsedOnceAndNeverForTheNext)
{
    Link l;
    l.receive(report(15000));
    l.start(100 * kMHz, 130 * kMHz, 100000); // three sub-scans of 11.3 MHz
    const auto plan = l.link->subscanningProperties();
    l.receive(report(100000));

    std::promise<void> release = holdQueue(l.link->readingQueue());
    for (int k = 1; k <= 4; ++k)
        l.port->receive(sweep(112, static_cast<uint8_t>(2 * k)));
    release.set_value();
    l.settle();
    ASSERT_EQ(l.modes->indexes(), (std::vector<int64_t> { 0 }));
    EXPECT_EQ(l.modes->subscans()[0]->amplitudes().front(), -1);
    EXPECT_EQ(l.link->subscanningProperties()->currentSubscanIndex(), 1);
    EXPECT_EQ(l.sent().back(), RFEProtocol::setSweepRangeFrame(plan->subscanStartsHz()[1], plan->subscanEndsHz()[1]));

    l.receive(report(plan->subscanStartsHz()[1] / 1000));
    l.receive(sweep(112, 0x20));
    EXPECT_EQ(l.modes->indexes(), (std::vector<int64_t> { 0, 1 }));
    EXPECT_EQ(l.modes->subscans()[1]->amplitudes().front(), -16);
    const auto counts = l.link->sweepCounts();
    EXPECT_EQ(counts.delivered, 2u);
    EXPECT_EQ(counts.otherRange, 3u);
    EXPECT_EQ(counts.superseded, 0u);
}

// The mode gets its sub-scans on the reading queue; the analyzer is moved on to the next range as
// soon as the mode is done with one, straight to the port, without waiting for the writing queue.
TEST(SerialCommunicator, TheNextRangeGoesOutWhileTheWritingQueueIsBusy)
{
    Link l;
    l.receive(report(15000));
    l.start(100 * kMHz, 130 * kMHz, 100000); // three sub-scans of 11.3 MHz
    const auto plan = l.link->subscanningProperties();
    std::promise<void> release = holdQueue(l.link->writingQueue());
    l.port->receive(report(100000));
    l.port->receive(sweep(112));
    const QByteArray next = RFEProtocol::setSweepRangeFrame(plan->subscanStartsHz()[1], plan->subscanEndsHz()[1]);
    EXPECT_TRUE(waitUntil([&] { return l.sent().back() == next; }));
    release.set_value();
    l.settle();
    ASSERT_EQ(l.modes->subscanCount(), 1u);
    const auto delivery = l.modes->events().back();
    EXPECT_EQ(delivery.kind, "subscan");
    EXPECT_NE(delivery.thread, QCoreApplication::instance()->thread());
}

// Work dropped while a sweep's delivery waits on the busy reading queue (a mode switch, or a Start)
// takes that delivery with it; the sweeps after it are delivered all the same, not left waiting
// for a delivery that will never run.
TEST(SerialCommunicator, SweepsStillArriveAfterAWaitingDeliveryWasDropped)
{
    for (const bool byStart : { false, true }) {
        SCOPED_TRACE(byStart ? "a Start" : "a mode switch");
        Link l;
        l.receive(report(15000));
        l.start(2400 * kMHz, 2500 * kMHz, 0);
        l.receive(report(2400000));

        std::promise<void> busy;
        std::promise<void> release;
        l.link->readingQueue().addOperation([&busy, f = release.get_future().share()] {
            busy.set_value();
            f.wait();
        });
        busy.get_future().wait();
        l.port->receive(sweep(112));
        ASSERT_EQ(l.link->readingQueue().operationCount(), 2) << "the delivery waits";
        bool started = false;
        if (byStart)
            l.link->startNewScan(2400 * kMHz, 2500 * kMHz, 0, [&] { started = true; });
        else
            l.link->cancelAllQueueOperations();
        EXPECT_TRUE(waitUntil([&] { return l.link->readingQueue().operationCount() == 1; }));
        release.set_value();
        if (byStart) {
            ASSERT_TRUE(waitUntil([&] { return started; }));
        } else {
            l.start(2400 * kMHz, 2500 * kMHz, 0);
        }
        l.settle();
        EXPECT_EQ(l.modes->subscanCount(), 0u);

        l.receive(report(2400000));
        l.receive(sweep(112));
        l.receive(sweep(112));
        EXPECT_EQ(l.modes->subscanCount(), 2u);
    }
}

// A sweep of the current range that comes while the mode is still busy with that range's
// previous sweep is of a sub-scan the scan leaves as soon as the mode is done: never delivered.
TEST(SerialCommunicator, ASweepAcceptedWhileTheModeWorksOnItsSubscanIsNotDeliveredTwice)
{
    struct FeedingMode : RecordingSubscanDelegate {
        std::function<void()> duringFirst;
        void processSubscan(std::shared_ptr<const Subscan> subscan) override
        {
            RecordingSubscanDelegate::processSubscan(subscan);
            if (auto feed = std::exchange(duringFirst, nullptr))
                feed();
        }
    };
    Link l;
    auto mode = std::make_shared<FeedingMode>();
    l.link->setSubscanDelegate(mode);
    l.receive(report(15000));
    l.start(100 * kMHz, 130 * kMHz, 100000);
    mode->duringFirst = [&] { l.port->receive(sweep(112)); };
    l.receive(report(100000));
    l.receive(sweep(112));
    EXPECT_EQ(mode->indexes(), (std::vector<int64_t> { 0 }));
    EXPECT_EQ(l.link->subscanningProperties()->currentSubscanIndex(), 1);
    EXPECT_EQ(l.link->sweepCounts().otherRange, 1u);
}

// With nothing to read, the port is paused at the first packet that arrives (no wake-up per
// packet while the analyzer streams), and every Start resumes it. Before the limits are known
// it is never paused: the first report must get through.
TEST(SerialCommunicator, AStoppedLinkPausesThePortUntilTheNextStart)
{
    Link l;
    l.receive(sweep(112));
    EXPECT_FALSE(l.port->isPaused());
    l.receive(report(15000));
    EXPECT_FALSE(l.port->isPaused());
    l.receive(sweep(112));
    EXPECT_TRUE(l.port->isPaused());

    l.start(2400 * kMHz, 2500 * kMHz, 0);
    EXPECT_FALSE(l.port->isPaused());
    l.receive(report(2400000));
    l.receive(sweep(112));
    EXPECT_EQ(l.modes->subscanCount(), 1u);

    l.link->stopReadingData();
    l.receive(sweep(112));
    EXPECT_TRUE(l.port->isPaused());
    EXPECT_EQ(l.modes->subscanCount(), 1u);
    l.start(2400 * kMHz, 2500 * kMHz, 0);
    EXPECT_FALSE(l.port->isPaused());
}

TEST(SerialCommunicator, StartCompletesOnceOnTheMainThreadWithOrWithoutAMode)
{
    for (bool withMode : { true, false }) {
        SCOPED_TRACE(withMode ? "with a mode" : "without a mode");
        Link l(withMode);
        int completions = 0;
        bool onMain = false;
        l.link->startNewScan(100 * kMHz, 200 * kMHz, 0, [&] {
            ++completions;
            onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
        // A mode switch right after the Start may cancel its set-up; the completion still runs.
        l.link->cancelAllQueueOperations();
        ASSERT_TRUE(waitUntil([&] { return completions > 0; }));
        l.settle();
        QTest::qWait(10);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(onMain);
    }
}

TEST(SerialCommunicator, PortFailuresAndRemoval)
{
    Link l;
    QString failure;
    testing::internal::CaptureStdout();
    l.port->raiseOpenFailure(QStringLiteral("Permission denied"));
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console, "Serial port fake0 encountered an error: Permission denied\n");
    // The failure waits for a handler that is set later.
    QCoreApplication::processEvents();
    EXPECT_TRUE(failure.isEmpty());
    l.link->setFailureHandler([&](const QString& description) { failure = description; });
    ASSERT_TRUE(waitUntil([&] { return !failure.isEmpty(); }));
    EXPECT_EQ(failure, "The analyzer's serial port /dev/fake0 could not be opened: Permission denied");

    // Once removed, commands find no port and send nothing.
    l.port->raiseRemoved();
    EXPECT_FALSE(l.link->hasPort());
    const size_t before = l.sent().size();
    l.link->queryConfiguration();
    l.settle();
    EXPECT_EQ(l.sent().size(), before);
}

// A sweep that arrives while one scan runs and a Start that comes before it is queued: the sweep
// belongs to the old scan, even where the analyzer has since reported the new scan's start.
TEST(SerialCommunicator, ASweepThatArrivedBeforeAStartNeverEntersTheNewScan)
{
    Link l;
    l.receive(report(100000));
    l.start(100 * kMHz, 110 * kMHz, 0);
    l.receive(report(100000));
    l.link->setArrivalProbe([&] {
        l.link->setArrivalProbe({});
        l.start(100 * kMHz, 120 * kMHz, 0); // the same first start
        l.receive(report(100000));
    });
    l.receive(sweep(112));
    const auto events = l.modes->events();
    ASSERT_EQ(l.modes->setups().size(), 2u);
    EXPECT_EQ(events.back().kind, "setup");

    l.receive(sweep(112)); // the new scan's own sweep
    EXPECT_EQ(l.modes->events().back().kind, "subscan");
}
