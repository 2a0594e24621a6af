#pragma once

#include "device/RFECommunicator.h"
#include "device/Subscan.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/serial/SerialPortDelegate.h"
#include "platform/serial/SerialPortInfo.h"

#include <QObject>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class SerialPort;

// The device link to an analyzer on a serial port: learns its limits from its first usable
// report, plans each scan, moves the analyzer from sub-scan to sub-scan and hands every matching
// sweep to the shown mode.
//
// Threads: packets are judged and decoded on the port's I/O thread as they arrive; only a sweep
// the mode is to see is handed to the reading queue, which calls the mode and sends the next
// range straight to the port. The writing queue plans each scan (and calls setupCharts there).
// While no scan is read and the limits are known, the port is paused.
//
// Releasing the link tears it down: reading stops, both queues are cancelled and joined, and the
// port is closed with its I/O thread ended, so a new link can open the same port at once.
class SerialCommunicator : public RFECommunicator, public SerialPortDelegate {
public:
    static constexpr int32_t baudRate = 500000;
    // Sweeps accepted and not yet taken by the reading queue, oldest first. After the port's thread
    // was kept off its core it reads a backlog of sweeps at once, and the reading queue may be kept
    // off longer still: with three busy processes on the one core, backlogs pass 30 sweeps. About
    // 300 ms of sweeps at the line's limit (some 128 KiB of one-sub-scan sweeps); past it the
    // oldest gives way.
    static constexpr size_t mailboxDepth = 128;
    // A scan of one sub-scan reads the line in batches of this interval: each read wakes two
    // threads, and the charts show a sweep no sooner than their next frame (a 30th of a second)
    // anyway, so a batch shorter than a frame costs the display nothing. A scan of several
    // sub-scans reads each sweep as it comes, since the next range is sent on from it.
    static constexpr std::chrono::milliseconds batchedReadInterval { 20 };

    // Opens the port on its own I/O thread.
    explicit SerialCommunicator(const SerialPortInfo& port);
    explicit SerialCommunicator(std::shared_ptr<SerialPort> port);
    ~SerialCommunicator() override;

    SerialQueue& readingQueue() override { return readingQueue_; }
    SerialQueue& writingQueue() override { return writingQueue_; }
    std::optional<RFEProperties> rfeProperties() const override;
    void startNewScan(
        uint64_t startHz, uint64_t stopHz, uint64_t rbwHz, std::function<void()> completion) override;
    void changeConfiguration(uint64_t startHz, uint64_t stopHz) override;
    void stopReadingData() override;
    void setFailureHandler(FailureHandler handler) override;

    void queryConfiguration();
    // Whether each faulty sweep prints its console line (the window's way); a log kept with no
    // window counts them instead (sweepCounts().wrongLength) and says so at most once a second.
    void setFaultySweepLines(bool printed) { faultySweepLines_ = printed; }
    // Whether the port is still there (it is dropped when removed from the system).
    bool hasPort() const { return portPresent_; }
    static bool doStartFrequenciesMatch(double startFreq1MHz, double startFreq2MHz);

    // Port events (the port's I/O thread).
    void serialPortWasOpened(SerialPort& port) override;
    void serialPortDidFailToOpen(SerialPort& port, const QString& error) override;
    void serialPortWasRemovedFromSystem(SerialPort& port) override;
    void serialPortDidEncounterError(SerialPort& port, const QString& error) override;
    void serialPortDidReceivePacket(
        SerialPort& port, const QByteArray& packet, const PacketDescriptor& descriptor) override;
    void serialPortDidFinishReading(SerialPort& port) override;

private:
    std::atomic<bool> faultySweepLines_ { true };

    void openSerialPort();
    // The port as of now (null once the link is being torn down), from any thread.
    std::shared_ptr<SerialPort> currentPort() const;
    void send(const QByteArray& frame);
    void changeConfigurationFor(uint64_t generation, uint64_t startHz, uint64_t stopHz) override;
    void handlePacketWhileReading(const QByteArray& packet, uint64_t generation);
    void deliverAccepted();
    struct Accepted;
    void deliver(const Accepted& sweep);
    // Queues the delivery of the sweeps accepted so far, if one is wanted (the port's thread).
    void queueWantedDelivery();
    void queuedWorkDropped() override;
    void resumePort();
    // Learns the limits from the first usable report and tells the mode, on this thread or, while
    // a scan runs, on the reading queue (where the mode's sub-scans arrive too).
    enum class Tell { Here, OnReadingQueue };
    void handleReport(const QByteArray& packet, Tell tell = Tell::Here);
    void reportFailure(const QString& description);

    QObject mainContext_; // completions and failures are posted to its (the main) thread
    std::shared_ptr<SerialPort> port_;
    mutable std::mutex portMutex_;
    std::atomic<bool> portPresent_ { true };

    // Guarded by mutex_.
    std::optional<RFEProperties> properties_;
    FailureHandler failureHandler_;
    std::optional<QString> pendingFailure_;

    std::atomic<bool> propertiesKnown_ { false };
    // The scan whose first range (or any later one) has gone out through the writing queue.
    std::atomic<uint64_t> firstRangeSentFor_ { 0 };

    // A sweep the port's thread accepted for the mode, with the plan and scan it was accepted for.
    struct Accepted {
        std::shared_ptr<const Subscan> subscan;
        std::shared_ptr<SubscanningProperties> plan;
        uint64_t generation;
    };
    std::mutex acceptedMutex_;
    std::deque<Accepted> accepted_; // not yet delivered, oldest first, at most mailboxDepth
    bool deliveryQueued_ = false; // a delivery is queued or running and will look again
    // A delivery is due and is queued at the end of the read (the port's thread only): the reading
    // queue is woken once a read, not for its first sweep while the rest are still being judged.
    bool deliveryWanted_ = false;

    SerialQueue writingQueue_ { QStringLiteral("com.Tarnwell.WritingQueue") };
    SerialQueue readingQueue_ { QStringLiteral("com.Tarnwell.ReadingQueue") };
};
