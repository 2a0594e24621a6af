#include "platform/serial/PortWatcher.h"
#include "support/FakePortEnumerator.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

SerialPortInfo port(const char* path, std::optional<int32_t> vendor = std::nullopt)
{
    SerialPortInfo info;
    info.systemLocation = QString::fromLatin1(path);
    info.portName = info.systemLocation.section(QLatin1Char('/'), -1);
    info.vendorId = vendor;
    return info;
}

QStringList locations(const QList<SerialPortInfo>& ports)
{
    QStringList result;
    for (const auto& p : ports)
        result << p.systemLocation;
    return result;
}

} // namespace

TEST(PortWatcher, ReportsPortsThatComeAndGoBetweenPolls)
{
    auto ports = std::make_shared<FakePortEnumerator>();
    ports->setPorts({ port("/dev/ttyS0"), port("/dev/ttyUSB0", 0x10C4) });
    PortEnumerator::setShared(ports);
    {
        PortWatcher watcher;
        QSignalSpy connected(&watcher, &PortWatcher::portsConnected);
        QSignalSpy disconnected(&watcher, &PortWatcher::portsDisconnected);

        watcher.poll(); // nothing changed since creation
        EXPECT_EQ(connected.count() + disconnected.count(), 0);

        ports->setPorts({ port("/dev/ttyS0"), port("/dev/ttyUSB1", 0x10C4), port("/dev/ttyACM0") });
        watcher.poll();
        ASSERT_EQ(disconnected.count(), 1);
        EXPECT_EQ(
            locations(disconnected[0][0].value<QList<SerialPortInfo>>()), QStringList { "/dev/ttyUSB0" });
        ASSERT_EQ(connected.count(), 1);
        EXPECT_EQ(locations(connected[0][0].value<QList<SerialPortInfo>>()),
            (QStringList { "/dev/ttyUSB1", "/dev/ttyACM0" }));

        ports->setPorts({});
        watcher.poll();
        ASSERT_EQ(disconnected.count(), 2);
        EXPECT_EQ(disconnected[1][0].value<QList<SerialPortInfo>>().size(), 3);
        EXPECT_EQ(connected.count(), 1);
    }
    EXPECT_EQ(PortEnumerator::firstWithVendor(
                  { port("/dev/a"), port("/dev/b", 0x10C4), port("/dev/c", 0x10C4) }, 0x10C4)
                  ->systemLocation,
        "/dev/b");
    EXPECT_FALSE(PortEnumerator::firstWithVendor({ port("/dev/a", 0x0403) }, 0x10C4));
    PortEnumerator::setShared(nullptr);
}
