#include "device/SerialCommunicator.h"

#include "device/CompletionOnce.h"
#include "device/RFEProtocol.h"
#include "platform/dispatch/PostToMain.h"
#include "platform/dispatch/HandOffBatch.h"
#include "platform/dispatch/ThreadChecks.h"
#include "platform/serial/QtSerialPort.h"
#include "platform/serial/SerialPort.h"
#include "settings/ConsoleOutput.h"
#include "settings/MHzConversion.h"

#include <cmath>

namespace {

// Limits assumed until the analyzer has reported its own.
constexpr uint64_t kFallbackMaxSpanHz = 300000000;
constexpr uint64_t kFallbackPoints = 112;
constexpr uint64_t kFallbackMinFreqHz = 0;
constexpr uint64_t kFallbackMaxFreqHz = 10000000000ULL;

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(
        bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

SerialCommunicator::SerialCommunicator(const SerialPortInfo& port)
    : SerialCommunicator(std::make_shared<QtSerialPort>(port.systemLocation))
{
}

SerialCommunicator::SerialCommunicator(std::shared_ptr<SerialPort> port)
    : port_(std::move(port))
{
    openSerialPort();
}

SerialCommunicator::~SerialCommunicator()
{
    std::shared_ptr<SerialPort> port = currentPort();
    if (port)
        port->setDelegate(nullptr);
    beginScan(); // outdates all queued work
    dropQueuedWork();
    writingQueue_.waitForRunningOperation();
    readingQueue_.waitForRunningOperation();
    // Closing the port ends its I/O thread; an event already under way there may still have
    // queued work, which is dropped below.
    {
        std::lock_guard lock(portMutex_);
        port_.reset();
    }
    port.reset();
    dropQueuedWork();
    writingQueue_.waitForRunningOperation();
    readingQueue_.waitForRunningOperation();
}

void SerialCommunicator::openSerialPort()
{
    if (!port_)
        return;
    port_->close();
    SerialPort::Settings settings;
    settings.allowsNonStandardBaudRates = true;
    port_->setDelegate(nullptr);
    settings.baudRate = baudRate;
    settings.usesDTRDSRFlowControl = false;
    settings.usesRTSCTSFlowControl = false;
    settings.usesDCDOutputFlowControl = false;
    settings.numberOfStopBits = SerialPort::StopBits::One;
    settings.parity = SerialPort::Parity::None;
    port_->setSettings(settings);
    port_->setDelegate(this);
    port_->open();
}

std::optional<RFEProperties> SerialCommunicator::rfeProperties() const
{
    std::lock_guard lock(mutex_);
    return properties_;
}

void SerialCommunicator::setFailureHandler(FailureHandler handler)
{
    ASSERT_MAIN_THREAD();
    std::optional<QString> pending;
    {
        std::lock_guard lock(mutex_);
        failureHandler_ = handler;
        pending.swap(pendingFailure_);
    }
    if (handler && pending)
        handler(*pending);
}

void SerialCommunicator::reportFailure(const QString& description)
{
    postToMain(&mainContext_, [this, description] {
        FailureHandler handler;
        {
            std::lock_guard lock(mutex_);
            handler = failureHandler_;
            if (!handler)
                pendingFailure_ = description;
        }
        if (handler)
            handler(description);
    });
}

std::shared_ptr<SerialPort> SerialCommunicator::currentPort() const
{
    std::lock_guard lock(portMutex_);
    return port_;
}

void SerialCommunicator::send(const QByteArray& frame)
{
    const std::shared_ptr<SerialPort> port = currentPort();
    if (port && portPresent_)
        port->sendData(frame);
}

void SerialCommunicator::resumePort()
{
    if (const std::shared_ptr<SerialPort> port = currentPort())
        port->setPaused(false);
}

void SerialCommunicator::queryConfiguration()
{
    writingQueue_.addOperation([this] { send(RFEProtocol::requestConfigurationFrame()); });
}

void SerialCommunicator::changeConfiguration(uint64_t startHz, uint64_t stopHz)
{
    ASSERT_MAIN_THREAD();
    writingQueue_.addOperation(
        [this, startHz, stopHz] { send(RFEProtocol::setSweepRangeFrame(startHz, stopHz)); });
}

void SerialCommunicator::changeConfigurationFor(uint64_t generation, uint64_t startHz, uint64_t stopHz)
{
    if (readingQueue_.isCurrentThread() && firstRangeSentFor_ == generation) {
        // The move after a delivery goes straight to the port: a hand-off less per sub-scan than
        // through the writing queue. A Start waits for the delivery under way before it plans, so
        // this range never follows a newer scan's first one; and until the scan's own first range
        // is out (the analyzer may have answered from where it already was), the move queues
        // behind it instead of overtaking it.
        if (generation == scanGeneration())
            send(RFEProtocol::setSweepRangeFrame(startHz, stopHz));
        return;
    }
    // A move ordered by a delivery of an earlier scan must not follow the new scan's first range.
    writingQueue_.addOperation([this, generation, startHz, stopHz] {
        if (generation != scanGeneration())
            return;
        send(RFEProtocol::setSweepRangeFrame(startHz, stopHz));
        firstRangeSentFor_ = generation;
    });
}

void SerialCommunicator::startNewScan(
    uint64_t startHz, uint64_t stopHz, uint64_t rbwHz, std::function<void()> completion)
{
    ASSERT_MAIN_THREAD();
    auto done = std::make_shared<CompletionOnce>(&mainContext_, std::move(completion));
    writingQueue_.addOperation([this, startHz, stopHz, rbwHz, done] {
        const uint64_t generation = beginScan();
        dropQueuedWork();
        // A delivery still running belongs to the old plan: let it end before the new plan exists.
        readingQueue_.waitForRunningOperation();

        const std::optional<RFEProperties> limits = rfeProperties();
        auto plan = std::make_shared<SubscanningProperties>(startHz, stopHz, rbwHz,
            limits ? limits->maximumSpanHz : kFallbackMaxSpanHz,
            limits ? static_cast<uint64_t>(limits->pointsPerScan) : kFallbackPoints,
            limits ? limits->minimumFrequencyHz : kFallbackMinFreqHz,
            limits ? limits->maximumFrequencyHz : kFallbackMaxFreqHz);
        const auto first = plan->getFirstStartStop();
        std::shared_ptr<SubscanDelegate> delegate;
        {
            std::lock_guard lock(mutex_);
            plan_ = plan;
            startStopHz_ = first;
            delegate = delegate_;
        }
        if (delegate)
            delegate->setupCharts(plan->scanStartHz(), plan->chartStopHz(), plan->subscanSizeHz(),
                static_cast<int64_t>(plan->requiredSubscans()), plan->pointsPerSubscan());
        {
            // No sweep matches until the analyzer has reported the new range.
            std::lock_guard lock(mutex_);
            configuration_.clearValues();
        }
        startReading(generation);
        if (const std::shared_ptr<SerialPort> port = currentPort())
            port->setReadInterval(plan->requiredSubscans() > 1 ? std::chrono::milliseconds(0) : batchedReadInterval);
        // After reading begins: the port's thread pauses only on a packet nobody reads.
        resumePort();
        queryConfiguration();
        changeConfigurationFor(generation, first.first, first.second);
        done->post();
    });
}

void SerialCommunicator::stopReadingData()
{
    ASSERT_MAIN_THREAD();
    stopReading();
}

bool SerialCommunicator::doStartFrequenciesMatch(double startFreq1MHz, double startFreq2MHz)
{
    return std::fabs(startFreq1MHz - startFreq2MHz) < 0.05;
}

void SerialCommunicator::serialPortWasOpened(SerialPort& port)
{
    port.startListeningForPackets(RFEProtocol::sweepDescriptor());
    port.startListeningForPackets(RFEProtocol::reportDescriptor());
    // Sent from the port's own thread, not queued: the mode switch that follows the creation of a
    // link cancels the link's queues, and a lost query would leave the analyzer's limits unknown
    // (and Start off) for good. Frames sent before the port was open would be lost too.
    port.sendData(RFEProtocol::screenOffFrame());
    port.sendData(RFEProtocol::requestConfigurationFrame());
}

void SerialCommunicator::serialPortDidFailToOpen(SerialPort& port, const QString& error)
{
    ConsoleOutput::printLine(QStringLiteral("Serial port ") + port.description()
        + QStringLiteral(" encountered an error: ") + error);
    reportFailure(QStringLiteral("The analyzer's serial port ") + port.path()
        + QStringLiteral(" could not be opened: ") + error);
}

void SerialCommunicator::serialPortWasRemovedFromSystem(SerialPort&)
{
    portPresent_ = false;
}

void SerialCommunicator::serialPortDidEncounterError(SerialPort& port, const QString& error)
{
    ConsoleOutput::printLine(QStringLiteral("Serial port ") + port.description()
        + QStringLiteral(" encountered an error: ") + error);
}

void SerialCommunicator::serialPortDidReceivePacket(
    SerialPort& port, const QByteArray& packet, const PacketDescriptor&)
{
    // Packets are judged here, on the port's thread, in the order the analyzer sent them: a sweep
    // is of the range the last report before it gave. Only a sweep the mode is to see goes on.
    if (const std::optional<uint64_t> generation = readingGeneration(); generation && subscanningProperties()) {
        runArrivalProbe();
        handlePacketWhileReading(packet, *generation);
    } else if (!propertiesKnown_) {
        // The answer to the first query is the only report that brings the limits.
        if (packet.startsWith("#C2-F:"))
            handleReport(packet);
    } else {
        // Nothing is wanted until the next Start, which resumes the port.
        port.setPaused(true);
    }
}

void SerialCommunicator::handlePacketWhileReading(const QByteArray& packet, uint64_t generation)
{
    if (packet.isEmpty())
        return;
    if (packet[0] == '#') {
        handleReport(packet, Tell::OnReadingQueue);
        return;
    }
    if (packet[0] != '$')
        return;
    count(SweepFate::Received);
    // The plan is read once, so that a scan start running meanwhile cannot mix two plans.
    const std::shared_ptr<SubscanningProperties> plan = subscanningProperties();
    double reportedStartMhz = 0;
    {
        std::lock_guard lock(mutex_);
        reportedStartMhz = configuration_.startMhz;
    }
    // The sub-scan is read once too: the reading queue moves the plan on while this runs, and a
    // sweep checked against one sub-scan's start must not be labelled with the next one.
    const int64_t index = plan ? plan->currentSubscanIndex() : 0;
    const uint64_t startHz = plan ? plan->startFreqHz(index) : 0;
    if (!plan || generation != scanGeneration()
        || !doStartFrequenciesMatch(reportedStartMhz, MHzConversion::hzToMHz(startHz))) {
        count(SweepFate::OtherRange);
        return;
    }
    auto amplitudes = RFEProtocol::decodeSweep(packet);
    if (!amplitudes || static_cast<int64_t>(amplitudes->size()) != plan->pointsPerSubscan()) {
        count(SweepFate::WrongLength);
        if (!amplitudes || !faultySweepLines_)
            return;
        ConsoleOutput::printLine(QStringLiteral("ERROR: ") + QString::number(amplitudes->size())
            + QStringLiteral(" amplitudes received, expecting ") + QString::number(plan->pointsPerSubscan()));
        return;
    }
    Accepted sweep { std::make_shared<const Subscan>(std::move(*amplitudes), index,
                         static_cast<int64_t>(plan->requiredSubscans()), startHz, plan->stepSizeHz()),
        plan, generation };
    bool post = false;
    {
        std::lock_guard lock(acceptedMutex_);
        // The mode has fallen a whole mailbox behind: the oldest sweep gives way to the newest.
        if (accepted_.size() >= mailboxDepth) {
            accepted_.pop_front();
            count(SweepFate::Superseded);
        }
        accepted_.push_back(std::move(sweep));
        post = !std::exchange(deliveryQueued_, true);
    }
    deliveryWanted_ = deliveryWanted_ || post;
}

void SerialCommunicator::serialPortDidFinishReading(SerialPort&)
{
    queueWantedDelivery();
}

void SerialCommunicator::queueWantedDelivery()
{
    if (std::exchange(deliveryWanted_, false))
        readingQueue_.addOperation([this] { deliverAccepted(); });
}

void SerialCommunicator::deliverAccepted()
{
    ASSERT_ON_QUEUE(readingQueue_);
    // Takes what the port's thread accepted meanwhile, in order, until nothing is left: while the
    // mode is busy, sweeps wait here without waking this queue. What the mode hands to other
    // threads for the sweeps waiting at the start of a round goes out together at its end.
    for (;;) {
        const HandOffBatch round;
        std::size_t waiting = 0;
        {
            std::lock_guard lock(acceptedMutex_);
            if (accepted_.empty()) {
                deliveryQueued_ = false;
                return;
            }
            waiting = accepted_.size();
        }
        for (; waiting > 0; --waiting) {
            std::optional<Accepted> sweep;
            {
                std::lock_guard lock(acceptedMutex_);
                if (accepted_.empty())
                    break;
                sweep = std::move(accepted_.front());
                accepted_.pop_front();
            }
            deliver(*sweep);
        }
    }
}

void SerialCommunicator::deliver(const Accepted& sweep)
{
    // Accepted for a sub-scan the scan has left (the range moved on, or a Start came): of a burst
    // for one sub-scan, the first to arrive is used and the rest end here.
    if (sweep.generation != scanGeneration() || sweep.plan != subscanningProperties()
        || sweep.subscan->index() != sweep.plan->currentSubscanIndex()) {
        count(SweepFate::OtherRange);
        return;
    }
    if (const std::shared_ptr<SubscanDelegate> delegate = subscanDelegate())
        delegate->processSubscan(sweep.subscan);
    count(SweepFate::Delivered);
    moveToNextSubscan(sweep.plan, sweep.generation);
}

void SerialCommunicator::queuedWorkDropped()
{
    std::lock_guard lock(acceptedMutex_);
    accepted_.clear();
    deliveryQueued_ = false;
}

void SerialCommunicator::handleReport(const QByteArray& packet, Tell tell)
{
    if (packet.size() < 6 || !isAscii(packet) || !packet.startsWith("#C2-F:"))
        return;
    std::optional<RFEProperties> learned;
    std::shared_ptr<SubscanDelegate> delegate;
    {
        std::lock_guard lock(mutex_);
        if (!configuration_.processReceivedString(std::string_view(packet.constData(), packet.size())))
            return;
        if (properties_)
            return;
        // A report whose limits are unusable is kept as the configuration only; a later one
        // may still give the limits.
        learned = RFEProperties::fromConfiguration(configuration_);
        if (!learned)
            return;
        properties_ = learned;
        propertiesKnown_ = true;
        delegate = delegate_;
    }
    if (!delegate)
        return;
    if (tell == Tell::Here) {
        delegate->setRFEProperties(*learned);
        return;
    }
    // After the sweeps that came before the report.
    queueWantedDelivery();
    readingQueue_.addOperation([delegate, limits = *learned] { delegate->setRFEProperties(limits); });
}
