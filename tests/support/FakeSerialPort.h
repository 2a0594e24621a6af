/*
 * Stands in for a SerialPort. Calls made by the code under test are only recorded: settings,
 * packet descriptors and sent bytes go into containers guarded by a mutex, while the open state,
 * pause flag, read interval and open count are atomics. The raise and receive methods call the
 * installed delegate directly, on the caller's thread. open() only counts the call, so the port
 * reads as open only after raiseOpened, and close or raiseRemoved clear that state again.
 */
#pragma once

#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortDelegate.h"

#include <atomic>
#include <mutex>
#include <vector>

// A serial port driven by the test: it records what is sent and delivers the events the test
// raises, on the test's thread, as the port's I/O thread would.
class FakeSerialPort : public SerialPort {
public:
    QString path() const override { return QStringLiteral("/dev/fake0"); }
    QString description() const override { return QStringLiteral("fake0"); }
    void setDelegate(SerialPortDelegate* delegate) override { delegate_ = delegate; }
    void setSettings(const Settings& settings) override
    {
        std::lock_guard lock(mutex_);
        settings_ = settings;
    }
    // Opening never succeeds by itself; the test must call raiseOpened for isOpen and sendData to
    // report an open port.
    void open() override { ++openCalls_; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void startListeningForPackets(const PacketDescriptor& descriptor) override
    {
        std::lock_guard lock(mutex_);
        descriptors_.push_back(descriptor);
    }
    bool sendData(const QByteArray& data) override
    {
        std::lock_guard lock(mutex_);
        sent_.push_back(data);
        // Bytes are recorded even while closed; the result only tells whether the port was open,
        // so a send before raiseOpened returns false but still shows in sent().
        return open_;
    }
    void setPaused(bool paused) override { paused_ = paused; }
    void setReadInterval(std::chrono::milliseconds interval) override { readInterval_ = interval; }
    std::chrono::milliseconds readInterval() const { return readInterval_; }
    bool isPaused() const { return paused_; }

    // Events, as the real port raises them.
    void raiseOpened()
    {
        // Set before the delegate is told, so a delegate that checks isOpen inside the callback
        // already sees true.
        open_ = true;
        if (auto* d = delegate_.load())
            d->serialPortWasOpened(*this);
    }
    void raiseOpenFailure(const QString& error)
    {
        if (auto* d = delegate_.load())
            d->serialPortDidFailToOpen(*this, error);
    }
    void raiseRemoved()
    {
        // Cleared before the delegate is told, for the same reason as in raiseOpened.
        open_ = false;
        if (auto* d = delegate_.load())
            d->serialPortWasRemovedFromSystem(*this);
    }
    // A read of one packet. Dropped while paused, as the real port drops it.
    void receive(const QByteArray& packet) { receiveRead({ packet }); }
    // One read of the line that held these packets.
    void receiveRead(const std::vector<QByteArray>& packets)
    {
        if (paused_)
            return;
        auto* d = delegate_.load();
        // With no delegate installed, a read is dropped without any trace.
        if (!d)
            return;
        for (const QByteArray& packet : packets)
            d->serialPortDidReceivePacket(*this, packet, PacketDescriptor(packet.left(1), "\r", 250));
        d->serialPortDidFinishReading(*this);
    }

    std::vector<QByteArray> sent() const
    {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    std::vector<PacketDescriptor> descriptors() const
    {
        std::lock_guard lock(mutex_);
        return descriptors_;
    }
    Settings settings() const
    {
        std::lock_guard lock(mutex_);
        return settings_;
    }
    int openCalls() const { return openCalls_; }

private:
    // Atomic, so they may be set and read from different threads without taking the mutex.
    std::atomic<SerialPortDelegate*> delegate_ { nullptr };
    std::atomic<bool> open_ { false };
    std::atomic<bool> paused_ { false };
    std::atomic<std::chrono::milliseconds> readInterval_ { std::chrono::milliseconds(0) };
    std::atomic<int> openCalls_ { 0 };
    // Guards only the three members below it.
    mutable std::mutex mutex_;
    Settings settings_;
    std::vector<PacketDescriptor> descriptors_;
    std::vector<QByteArray> sent_;
};
