#include "platform/serial/QtSerialPort.h"
#include "platform/serial/SerialPortDelegate.h"
#include "support/DeviceTestSupport.h"
#include "support/PseudoTerminal.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

class RecordingDelegate : public SerialPortDelegate {
public:
    void serialPortWasOpened(SerialPort&) override { opened = true; }
    void serialPortDidFailToOpen(SerialPort&, const QString&) override { }
    void serialPortWasRemovedFromSystem(SerialPort&) override { removed = true; }
    void serialPortDidEncounterError(SerialPort&, const QString& text) override
    {
        std::lock_guard lock(mutex);
        errors.push_back(text);
    }
    void serialPortDidReceivePacket(SerialPort&, const QByteArray& packet, const PacketDescriptor&) override
    {
        std::function<void()> hook;
        {
            std::lock_guard lock(mutex);
            packets.push_back(packet);
            hook = std::exchange(onPacket, nullptr);
        }
        if (hook)
            hook();
    }
    std::vector<QByteArray> received()
    {
        std::lock_guard lock(mutex);
        return packets;
    }
    // Set under the lock: the bytes that later reach the port's thread through the line are no
    // ordering the race detector can see.
    void setOnPacket(std::function<void()> hook)
    {
        std::lock_guard lock(mutex);
        onPacket = std::move(hook);
    }

    std::atomic<bool> opened { false };
    std::atomic<bool> removed { false };
    std::mutex mutex;
    std::vector<QByteArray> packets;
    std::vector<QString> errors;
    std::function<void()> onPacket; // runs once, on the port's thread
};

} // namespace

// A resume flushes what came while paused. When bytes arrived just before, the port's thread goes
// on to read the line it saw readable and finds nothing; QSerialPort names that failure after
// whatever error number the thread was left with: a resource error when that says "try again", a
// read error for any other ("Inappropriate ioctl for device"). The port is still there, keeps
// reading, and reports no error.
TEST(QtSerialPort, AReadThatFindsTheLineFlushedIsNoRemoval)
{
    for (const int leftover : { EAGAIN, ENOTTY }) {
        SCOPED_TRACE(std::strerror(leftover));
        PseudoTerminal line;
        ASSERT_TRUE(line.isOpen());
        RecordingDelegate delegate;
        QtSerialPort port(line.path());
        port.setDelegate(&delegate);
        port.startListeningForPackets(PacketDescriptor("$", "\r", 16));
        port.open();
        ASSERT_TRUE(waitUntil([&] { return delegate.opened.load(); }));

        delegate.setOnPacket([&port, &line, leftover] {
            // On the port's thread: paused, then, before it waits again, bytes arrive and the
            // resume is posted to it.
            port.setPaused(true);
            line.send("$old\r");
            std::thread([&] { port.setPaused(false); }).join();
            // The line's bytes reach the reading side a moment after they were written.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            errno = leftover;
        });
        ASSERT_TRUE(line.send("$first\r"));
        ASSERT_TRUE(waitUntil([&] { return !delegate.received().empty(); }));
        // The resume reaches the port's thread when it is free again, which on a loaded machine
        // can be after a line sent now, and flushes that line too: send it until one is read.
        bool read = false;
        for (int attempt = 0; attempt < 25 && !read; ++attempt) {
            ASSERT_TRUE(line.send("$next\r"));
            read = waitUntil([&] { return delegate.received().size() >= 2; }, 200);
        }
        EXPECT_TRUE(read);
        EXPECT_FALSE(delegate.removed.load());
        const std::vector<QByteArray> received = delegate.received();
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.front(), "$first\r");
        for (std::size_t i = 1; i < received.size(); ++i)
            EXPECT_EQ(received[i], "$next\r") << i;
        port.setDelegate(nullptr);
        std::lock_guard lock(delegate.mutex);
        EXPECT_EQ(delegate.errors, std::vector<QString>());
    }
}

// The other side gone is a removal.
TEST(QtSerialPort, ALineWhoseOtherSideClosedIsRemoved)
{
    auto line = std::make_unique<PseudoTerminal>();
    ASSERT_TRUE(line->isOpen());
    RecordingDelegate delegate;
    QtSerialPort port(line->path());
    port.setDelegate(&delegate);
    port.open();
    ASSERT_TRUE(waitUntil([&] { return delegate.opened.load(); }));
    line.reset();
    EXPECT_TRUE(waitUntil([&] { return delegate.removed.load(); }, 5000));
    EXPECT_FALSE(port.isOpen());
    port.setDelegate(nullptr);
}
