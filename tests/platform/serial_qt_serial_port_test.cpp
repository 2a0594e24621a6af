#include "platform/serial/QtSerialPort.h"
#include "platform/serial/SerialPortDelegate.h"
#include "support/DeviceTestSupport.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The packets a port delivered, as text, from its I/O thread.
class Received : public SerialPortDelegate {
public:
    void serialPortWasOpened(SerialPort&) override { opened = true; }
    void serialPortDidFailToOpen(SerialPort&, const QString&) override { }
    void serialPortWasRemovedFromSystem(SerialPort&) override { }
    void serialPortDidEncounterError(SerialPort&, const QString&) override { }
    void serialPortDidReceivePacket(SerialPort&, const QByteArray& packet, const PacketDescriptor&) override
    {
        std::lock_guard lock(mutex);
        packets.push_back(packet.toStdString());
    }
    std::vector<std::string> all()
    {
        std::lock_guard lock(mutex);
        return packets;
    }

    std::atomic<bool> opened { false };
    std::mutex mutex;
    std::vector<std::string> packets;
};

// A pseudo-terminal: the port opens its far side, the test writes as the analyzer would.
struct Line {
    Line()
    {
        char name[256] = {};
        int far = -1;
        if (::openpty(&near, &far, name, nullptr, nullptr) == 0) {
            ::close(far);
            path = QString::fromLatin1(name);
        }
    }
    ~Line()
    {
        if (near >= 0)
            ::close(near);
    }
    void write(const char* bytes) const { ASSERT_GT(::write(near, bytes, std::strlen(bytes)), 0); }

    int near = -1;
    QString path;
};

} // namespace

// A read interval holds what arrives soon after a read until the interval ends; the first bytes
// after a quiet line, and whatever waits when the interval is lifted, are read at once.
TEST(QtSerialPort, BytesSoonAfterAReadWaitForTheIntervalAndLiftingItReadsThem)
{
    Line line;
    ASSERT_FALSE(line.path.isEmpty());
    Received received;
    QtSerialPort port(line.path);
    port.setDelegate(&received);
    port.startListeningForPackets(PacketDescriptor(QByteArrayLiteral("$"), QByteArrayLiteral("\r"), 100));
    port.open();
    ASSERT_TRUE(waitUntil([&] { return received.opened.load(); }, 10000));
    port.setReadInterval(std::chrono::seconds(60));

    line.write("$first\r");
    ASSERT_TRUE(waitUntil([&] { return received.all().size() == 1; }, 10000));
    line.write("$held\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(received.all(), std::vector<std::string> { "$first\r" });

    port.setReadInterval(std::chrono::milliseconds(0));
    ASSERT_TRUE(waitUntil([&] { return received.all().size() == 2; }, 10000));
    line.write("$next\r");
    ASSERT_TRUE(waitUntil([&] { return received.all().size() == 3; }, 10000));
    EXPECT_EQ(received.all(), (std::vector<std::string> { "$first\r", "$held\r", "$next\r" }));
    port.setDelegate(nullptr);
}
