/*
 * Tests how serial ports are tracked: a shared enumerator lists ports, and a watcher emits
 * portsConnected and portsDisconnected, fed either by hand or by an extra port, named in an
 * environment variable, whose file node is created and removed. Tests install a fake enumerator or
 * clear the shared one with setShared(nullptr) before they end.
 */
#include "platform/serial/PortWatcher.h"
#include "platform/serial/SystemPortEnumerator.h"
#include "support/DeviceTestSupport.h"
#include "support/FakePortEnumerator.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// portName is the text after the last '/', so "/dev/ttyUSB0" gives "ttyUSB0"; without a vendor the
// optional stays empty.
SerialPortInfo port(const char* path, std::optional<int32_t> vendor = std::nullopt)
{
    SerialPortInfo info;
    info.systemLocation = QString::fromLatin1(path);
    info.portName = info.systemLocation.section(QLatin1Char('/'), -1);
    info.vendorId = vendor;
    return info;
}

// Flattens each emitted signal's first argument, a list of ports, into locations in emission
// order, so one signal of two ports reads the same as two signals of one.
QStringList locations(const QSignalSpy& spy)
{
    QStringList result;
    for (const QList<QVariant>& signal : spy)
        for (const auto& p : signal[0].value<QList<SerialPortInfo>>())
            result << p.systemLocation;
    return result;
}

// The extra port named for the test's duration, with the system's enumerator.
class ExtraPort {
public:
    // The variable is set first, then any enumerator an earlier test left shared is cleared.
    explicit ExtraPort(const QString& path)
    {
        qputenv(SystemPortEnumerator::extraPortVariable, path.toLocal8Bit());
        PortEnumerator::setShared(nullptr);
    }
    // Only the variable is undone; the shared enumerator is left as it is.
    ~ExtraPort() { qunsetenv(SystemPortEnumerator::extraPortVariable); }

    // True only when the path is listed with vendor 0x10C4; a listing with any other vendor counts
    // as not listed.
    static bool listed(const QString& path)
    {
        for (const SerialPortInfo& p : PortEnumerator::shared()->availablePorts())
            if (p.systemLocation == path)
                return p.vendorId == 0x10C4;
        return false;
    }
};

} // namespace

TEST(PortWatcher, ReportsEveryPortEventOnce)
{
    auto ports = std::make_shared<FakePortEnumerator>();
    ports->setPorts({ port("/dev/ttyS0"), port("/dev/ttyUSB0", 0x10C4) });
    PortEnumerator::setShared(ports);
    {
        PortWatcher watcher;
        QSignalSpy connected(&watcher, &PortWatcher::portsConnected);
        QSignalSpy disconnected(&watcher, &PortWatcher::portsDisconnected);
        watcher.start();
        // start() takes the fake's two ports as known without announcing them, so the spies see
        // only the events fed below.
        EXPECT_EQ(watcher.knownPorts().size(), 2u);

        watcher.portRemoved("/dev/ttyUSB0");
        watcher.portRemoved("/dev/ttyUSB0"); // already gone
        watcher.portRemoved("/dev/ttyACM9"); // never known
        // A port that comes and goes at once is still reported both ways.
        watcher.portAdded(port("/dev/ttyUSB1", 0x10C4));
        watcher.portRemoved("/dev/ttyUSB1");
        watcher.portAdded(port("/dev/ttyACM0"));
        watcher.portAdded(port("/dev/ttyACM0")); // announced again, unchanged
        watcher.portAdded(port("/dev/ttyACM0", 0x10C4)); // replugged with another device

        // The repeated removal and the never-known ttyACM9 report nothing.
        EXPECT_EQ(locations(disconnected), (QStringList { "/dev/ttyUSB0", "/dev/ttyUSB1" }));
        // ttyACM0 appears twice: when first added and when its vendor changed; the identical
        // repeat in between is not reported.
        EXPECT_EQ(locations(connected), (QStringList { "/dev/ttyUSB1", "/dev/ttyACM0", "/dev/ttyACM0" }));
        EXPECT_EQ(connected.last()[0].value<QList<SerialPortInfo>>()[0].vendorId, 0x10C4);
        // What remains is ttyS0 and ttyACM0, the replugged entry replacing the old one instead of
        // sitting beside it.
        ASSERT_EQ(watcher.knownPorts().size(), 2u);
        EXPECT_EQ(watcher.knownPorts()[1].vendorId, 0x10C4);
    }
    // The first match in list order wins, so /dev/b rather than /dev/c.
    EXPECT_EQ(PortEnumerator::firstWithVendor(
                  { port("/dev/a"), port("/dev/b", 0x10C4), port("/dev/c", 0x10C4) }, 0x10C4)
                  ->systemLocation,
        "/dev/b");
    EXPECT_FALSE(PortEnumerator::firstWithVendor({ port("/dev/a", 0x0403) }, 0x10C4));
    // Clears the fake so later tests do not see it.
    PortEnumerator::setShared(nullptr);
}

// The extra port is listed as the analyzer's while its node exists, and its node's coming and
// going is reported from the directory's changes.
TEST(PortWatcher, TheExtraPortComesAndGoesWithItsNode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("ttyEXTRA");
    ExtraPort extra(path);
    PortWatcher watcher;
    QSignalSpy connected(&watcher, &PortWatcher::portsConnected);
    QSignalSpy disconnected(&watcher, &PortWatcher::portsDisconnected);
    watcher.start();
    // With no node at the path yet, the extra port is not listed.
    EXPECT_FALSE(ExtraPort::listed(path));

    QFile node(path);
    // An empty file is enough for the node to exist.
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.close();
    ASSERT_TRUE(connected.wait(10000));
    EXPECT_EQ(locations(connected), QStringList { path });
    const auto announced = connected[0][0].value<QList<SerialPortInfo>>()[0];
    EXPECT_EQ(announced.vendorId, 0x10C4);
    EXPECT_EQ(announced.portName, "ttyEXTRA");
    EXPECT_TRUE(ExtraPort::listed(path));

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(disconnected.wait(10000));
    EXPECT_EQ(locations(disconnected), QStringList { path });
    EXPECT_FALSE(ExtraPort::listed(path));
    // The removal brought no second connect.
    EXPECT_EQ(connected.count(), 1);
}

// A pseudo-terminal's node goes when its other side closes, even while it is held open here.
TEST(PortWatcher, APseudoTerminalAsTheExtraPortIsSeenToHangUp)
{
    // grantpt and unlockpt must succeed before the path from ptsname can be opened.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QString path = QString::fromLocal8Bit(ptsname(master));
    // The slave side stays open here, so its node going away follows only from the master closing.
    const int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    ExtraPort extra(path);
    EXPECT_TRUE(ExtraPort::listed(path));

    PortWatcher watcher;
    QSignalSpy disconnected(&watcher, &PortWatcher::portsDisconnected);
    watcher.start();
    ::close(master);
    ASSERT_TRUE(waitUntil([&] { return disconnected.count() == 1; }));
    EXPECT_EQ(locations(disconnected), QStringList { path });
    EXPECT_FALSE(ExtraPort::listed(path));
    // The slave's open is not asserted, so it is closed only if it succeeded.
    if (slave >= 0)
        ::close(slave);
}
