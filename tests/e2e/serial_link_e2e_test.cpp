#include "AnalyzerEmulator.h"
#include "ScanRecordingMode.h"
#include "device/SerialCommunicator.h"
#include "platform/serial/PortWatcher.h"
#include "platform/serial/SystemPortEnumerator.h"
#include "support/DeviceTestSupport.h"
#include "support/FakePortEnumerator.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

namespace {

// 100 to 130 MHz at 100 kHz: three sub-scans of 11.3 MHz (100, 111.3 and 122.6 MHz).
constexpr uint64_t kStart = 100 * kMHz;
constexpr uint64_t kStop = 130 * kMHz;
constexpr uint64_t kRbw = 100000;
constexpr uint64_t kSubscan = 11300000;
// A carrier in sub-scan 1 only, and one in sub-scan 2.
constexpr uint64_t kCarrier1 = 115 * kMHz;
constexpr uint64_t kCarrier2 = 125 * kMHz;

AnalyzerEmulator::Options emulatorOptions(AnalyzerEmulator::Faults faults = {})
{
    AnalyzerEmulator::Options options;
    options.carriers = { { kCarrier1, -30 }, { kCarrier2, -45 } };
    options.sweepIntervalMs = 4;
    // Not starting where the scan starts: its sweeps must never pass for sub-scan 0's.
    options.initialStartHz = 500 * kMHz;
    options.initialStopHz = 600 * kMHz;
    options.faults = faults;
    return options;
}

// The analyzer emulator on a pseudo-terminal, published as the analyzer's USB port.
struct Bench {
    std::shared_ptr<FakePortEnumerator> ports = std::make_shared<FakePortEnumerator>();
    AnalyzerEmulator emulator;
    std::shared_ptr<ScanRecordingMode> mode = std::make_shared<ScanRecordingMode>();
    std::unique_ptr<SerialCommunicator> link;

    explicit Bench(AnalyzerEmulator::Options options = emulatorOptions())
        : emulator(std::move(options))
    {
        std::string error;
        EXPECT_TRUE(emulator.start(&error)) << error;
        publish();
        PortEnumerator::setShared(ports);
    }
    ~Bench()
    {
        link.reset();
        PortEnumerator::setShared(nullptr);
    }
    void publish()
    {
        const std::string path = emulator.portPath();
        ports->setPorts(path.empty() ? std::vector<SerialPortInfo> {}
                                     : std::vector<SerialPortInfo> {
                                         FakePortEnumerator::analyzerPort(QString::fromStdString(path)) });
    }
    // Opens a link on the first port of the analyzer's vendor and waits for its limits. The mode
    // is given them as the application does when it attaches a mode to a link: the analyzer may
    // answer before the mode is attached.
    void connect()
    {
        const auto port = PortEnumerator::firstWithVendor(PortEnumerator::shared()->availablePorts(), 0x10C4);
        ASSERT_TRUE(port);
        link = std::make_unique<SerialCommunicator>(*port);
        link->setSubscanDelegate(mode);
        ASSERT_TRUE(waitUntil([&] { return link->rfeProperties().has_value(); }));
        if (mode->limits().empty())
            mode->setRFEProperties(*link->rfeProperties());
    }
    void start(uint64_t startHz = kStart, uint64_t stopHz = kStop, uint64_t rbwHz = kRbw)
    {
        int completions = 0;
        link->startNewScan(startHz, stopHz, rbwHz, [&] { ++completions; });
        ASSERT_TRUE(waitUntil([&] { return completions == 1; }));
    }
};

// Every delivered sub-scan holds the carriers of its own range, and no other.
void expectSubscansFromTheirOwnRanges(const ScanRecordingMode& mode, int ignoredPoint = -1)
{
    for (const auto& subscan : mode.subscans()) {
        auto a = subscan->amplitudes();
        ASSERT_EQ(a.size(), 112u);
        if (ignoredPoint >= 0)
            a[static_cast<size_t>(ignoredPoint)] = -127;
        const int64_t strongest = *std::max_element(a.begin(), a.end());
        switch (subscan->index()) {
        case 0:
            EXPECT_LT(strongest, -90) << "sub-scan 0 has no carrier";
            break;
        case 1:
            EXPECT_EQ(strongest, -30);
            break;
        case 2:
            EXPECT_EQ(strongest, -45);
            break;
        }
    }
}

} // namespace

TEST(SerialLinkEndToEnd, ThreeSubscansCycleTheRangesAndStitchCarriersIntoTheirBins)
{
    Bench b;
    b.connect();
    EXPECT_EQ(*b.link->rfeProperties(), RFEProperties(15 * kMHz, 2700 * kMHz, 2 * kMHz, 600 * kMHz, 112));
    ASSERT_TRUE(waitUntil([&] { return !b.mode->limits().empty(); }));
    for (const RFEProperties& limits : b.mode->limits())
        EXPECT_EQ(limits, *b.link->rfeProperties());
    b.start();
    ASSERT_TRUE(waitUntil([&] { return b.mode->completeScans() >= 2; }));
    b.link->stopReadingData();

    const auto commands = b.emulator.commands();
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[0], "L0");
    EXPECT_EQ(commands[1], "C0");
    const auto ranges = b.emulator.rangeCommands();
    ASSERT_GE(ranges.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const uint64_t start = kStart + (i % 3) * kSubscan;
        EXPECT_EQ(ranges[i], (AnalyzerEmulator::Range { start, start + kSubscan })) << i;
    }
    const auto indexes = b.mode->indexes();
    for (size_t i = 0; i < indexes.size(); ++i)
        EXPECT_EQ(indexes[i], static_cast<int64_t>(i % 3));
    expectSubscansFromTheirOwnRanges(*b.mode);

    // The stitched scan: each carrier in the bin of its frequency.
    const auto scan = b.mode->scan();
    const auto amplitudes = *scan->snapshot().amplitudes;
    ASSERT_EQ(static_cast<int64_t>(amplitudes.size()), scan->pointCount());
    const auto binOf = [&](uint64_t hz) { return static_cast<size_t>((hz - kStart) / scan->stepSizeHz()); };
    // The analyzer's points and the scan's grid differ by a fraction of a step.
    const auto nearIn = [](const std::vector<int64_t>& values, size_t bin) {
        return *std::max_element(
            values.begin() + static_cast<long>(bin) - 1, values.begin() + static_cast<long>(bin) + 2);
    };
    const auto near = [&](size_t bin) { return nearIn(amplitudes, bin); };
    EXPECT_EQ(near(binOf(kCarrier1)), -30);
    EXPECT_EQ(near(binOf(kCarrier2)), -45);
    EXPECT_LT(near(binOf(105 * kMHz)), -90);
    EXPECT_EQ(nearIn(*scan->snapshot().maxAmplitudes, binOf(kCarrier1)), -30);
}

// After Stop the link leaves the line unread (the analyzer keeps sweeping into full buffers), and
// the next Start reads afresh from the analyzer's new range.
TEST(SerialLinkEndToEnd, AStoppedLinkLeavesTheLineUnreadAndTheNextStartReadsAfresh)
{
    AnalyzerEmulator::Options options = emulatorOptions();
    options.sweepIntervalUs = 500;
    Bench b(options);
    b.connect();
    b.start();
    ASSERT_TRUE(waitUntil([&] { return b.mode->completeScans() >= 1; }));
    b.link->stopReadingData();
    const uint64_t lost = b.emulator.sweepsLost();
    ASSERT_TRUE(waitUntil([&] { return b.emulator.sweepsLost() > lost + 100; }));

    const size_t before = b.mode->indexes().size();
    b.start();
    ASSERT_TRUE(waitUntil([&] { return b.mode->completeScans() >= 2; }));
    const auto indexes = b.mode->indexes();
    for (size_t i = before; i < indexes.size(); ++i)
        EXPECT_EQ(indexes[i], static_cast<int64_t>((i - before) % 3));
    expectSubscansFromTheirOwnRanges(*b.mode);
}

namespace {

// Standard output, captured while this lives for the console lines a case expects. GoogleTest
// writes a failure's text to standard output as well: when the test failed meanwhile, what was
// captured is printed, under the case's name, instead of being thrown away.
class CapturedConsole {
public:
    explicit CapturedConsole(std::string caseName)
        : caseName_(std::move(caseName))
        , failedBefore_(testing::Test::HasFailure())
    {
        testing::internal::CaptureStdout();
    }
    ~CapturedConsole() { end(); }
    CapturedConsole(const CapturedConsole&) = delete;
    CapturedConsole& operator=(const CapturedConsole&) = delete;

    // Ends the capture; what was printed.
    const std::string& end()
    {
        if (capturing_) {
            capturing_ = false;
            text_ = testing::internal::GetCapturedStdout();
            if (testing::Test::HasFailure() && !failedBefore_)
                std::cout << "Fault case \"" << caseName_ << "\" failed; its output:\n" << text_ << std::flush;
        }
        return text_;
    }

private:
    std::string caseName_;
    bool failedBefore_;
    bool capturing_ = true;
    std::string text_;
};

enum class Expect { Progress, NoDelivery };
struct FaultCase {
    const char* name;
    AnalyzerEmulator::Faults faults;
    Expect expect;
    const char* console;
};

// What the link and the analyzer have done, for a failure's message.
std::string linkState(const Bench& b)
{
    const auto counts = b.link->sweepCounts();
    std::ostringstream text;
    text << (b.link->hasPort() ? "" : "the port was taken for removed; ") << "sub-scans " << b.mode->subscanCount() << ", complete scans " << b.mode->completeScans()
         << "; the link received " << counts.received << " sweeps: " << counts.delivered << " delivered, "
         << counts.otherRange << " of another range, " << counts.wrongLength << " of a wrong length, "
         << counts.superseded << " superseded; the analyzer sent " << b.emulator.sweepsSent() << " sweeps ("
         << b.emulator.sweepsLost() << " lost) and " << b.emulator.reportsSent() << " reports; commands:";
    for (const std::string& command : b.emulator.commands())
        text << ' ' << command;
    return text.str();
}

void runFaultCase(const FaultCase& c)
{
    Bench b(emulatorOptions(c.faults));
    CapturedConsole console(c.name);
    ASSERT_NO_FATAL_FAILURE(b.connect());
    EXPECT_EQ(*b.link->rfeProperties(), RFEProperties(15 * kMHz, 2700 * kMHz, 2 * kMHz, 600 * kMHz, 112));
    ASSERT_NO_FATAL_FAILURE(b.start());
    if (c.expect == Expect::Progress) {
        EXPECT_TRUE(waitUntil([&] { return b.mode->completeScans() >= 2; })) << linkState(b);
    } else {
        const uint64_t sent = b.emulator.sweepsSent();
        EXPECT_TRUE(waitUntil([&] { return b.emulator.sweepsSent() >= sent + 60; })) << linkState(b);
        EXPECT_EQ(b.mode->subscanCount(), 0u);
    }
    b.link->stopReadingData();
    b.link.reset();
    const std::string& printed = console.end();
    if (c.console) {
        EXPECT_NE(printed.find(c.console), std::string::npos) << printed;
    }
    expectSubscansFromTheirOwnRanges(*b.mode, c.faults.carriageReturnPoint ? 56 : -1);
    if (c.faults.carriageReturnPoint) {
        for (const auto& subscan : b.mode->subscans())
            EXPECT_EQ(subscan->amplitudes()[56], -6);
    }
}

} // namespace

TEST(SerialLinkEndToEnd, FaultsOfTheAnalyzerAndTheLine)
{
    const auto faults = [](auto set) {
        AnalyzerEmulator::Faults f;
        set(f);
        return f;
    };
    const FaultCase cases[] = {
        { "stale sweeps after each range change", faults([](auto& f) { f.staleSweepsAfterRangeChange = 3; }),
            Expect::Progress, nullptr },
        { "reported start 49 kHz off", faults([](auto& f) { f.reportedStartOffsetHz = 49000; }),
            Expect::Progress, nullptr },
        { "reported start 51 kHz off", faults([](auto& f) { f.reportedStartOffsetHz = 51000; }),
            Expect::NoDelivery, nullptr },
        { "short sweeps", faults([](auto& f) { f.shortSweepEvery = 2; }), Expect::Progress,
            "ERROR: 100 amplitudes received, expecting 112\n" },
        { "a -6 dBm point", faults([](auto& f) { f.carriageReturnPoint = true; }), Expect::Progress,
            nullptr },
        { "garbage and over-long runs", faults([](auto& f) { f.garbageBetweenPackets = true; }),
            Expect::Progress, nullptr },
        { "bad reports before each good one", faults([](auto& f) { f.badReportsBeforeGood = 4; }),
            Expect::Progress, nullptr },
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        runFaultCase(c);
    }
}

TEST(SerialLinkEndToEnd, UnpluggingMidScanAndReplugging)
{
    Bench b;
    // The emulator's pseudo-terminal as the system's extra port: its removal is an event.
    const QString oldPath = QString::fromStdString(b.emulator.portPath());
    qputenv(SystemPortEnumerator::extraPortVariable, oldPath.toLocal8Bit());
    PortWatcher watcher;
    QSignalSpy disconnected(&watcher, &PortWatcher::portsDisconnected);
    watcher.start();
    qunsetenv(SystemPortEnumerator::extraPortVariable);
    b.connect();
    b.start();
    ASSERT_TRUE(waitUntil([&] { return b.mode->subscanCount() >= 3; }));

    b.emulator.unplug();
    b.publish();
    ASSERT_TRUE(waitUntil([&] { return !b.link->hasPort(); }));
    ASSERT_TRUE(waitUntil([&] { return disconnected.count() == 1; }));
    EXPECT_EQ(disconnected[0][0].value<QList<SerialPortInfo>>()[0].systemLocation, oldPath);
    const size_t delivered = b.mode->subscanCount();
    QTest::qWait(50);
    EXPECT_LE(b.mode->subscanCount(), delivered + 1); // at most one already queued
    b.link.reset();

    ASSERT_TRUE(b.emulator.replug());
    b.publish();
    b.mode = std::make_shared<ScanRecordingMode>();
    b.connect();
    b.start();
    EXPECT_TRUE(waitUntil([&] { return b.mode->completeScans() >= 1; }));
}

TEST(SerialLinkEndToEnd, AReleasedLinkFreesItsPortAtOnce)
{
    Bench b;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        b.mode = std::make_shared<ScanRecordingMode>();
        b.connect();
        b.start();
        ASSERT_TRUE(waitUntil([&] { return b.mode->subscanCount() >= 1; }));
        b.link.reset(); // mid-scan
    }
}

// An analyzer that has streamed into a line nobody read (the application still starting) fills
// it; the link opened then must still learn the limits from the report that answers its query.
TEST(SerialLinkEndToEnd, ALinkOpenedOnAFullLineStillLearnsTheLimits)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        AnalyzerEmulator::Options options = emulatorOptions();
        options.sweepIntervalMs = 1;
        Bench b(options);
        ASSERT_TRUE(waitUntil([&] { return b.emulator.sweepsLost() >= 1; }));
        b.connect();
    }
}

TEST(SerialLinkEndToEnd, APortThatCannotBeOpenedIsReported)
{
    SerialPortInfo missing = FakePortEnumerator::analyzerPort(QStringLiteral("/dev/tarnwell-no-such-port"));
    testing::internal::CaptureStdout();
    SerialCommunicator link(missing);
    QString failure;
    link.setFailureHandler([&](const QString& description) { failure = description; });
    ASSERT_TRUE(waitUntil([&] { return !failure.isEmpty(); }));
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(
        failure.startsWith("The analyzer's serial port /dev/tarnwell-no-such-port could not be opened: "))
        << failure.toStdString();
    EXPECT_EQ(console.rfind("Serial port /dev/tarnwell-no-such-port encountered an error: ", 0), 0u)
        << console;
}
