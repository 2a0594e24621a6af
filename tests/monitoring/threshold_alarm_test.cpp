#include "NotificationBusFixture.h"
#include "monitoring/MonitoredAlarm.h"
#include "monitoring/ThresholdAlarm.h"
#include "platform/notify/DesktopNotifier.h"

#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Reading = ThresholdAlarm::Reading;

std::vector<QString> textsOf(const std::vector<ThresholdAlarm::Alarm>& alarms)
{
    std::vector<QString> texts;
    for (const auto& a : alarms)
        texts.push_back(a.text);
    return texts;
}

// A mode's alarm with a check box kept in memory, the test's clock, and the given notifier.
struct AlarmUnderTest {
    explicit AlarmUnderTest(DesktopNotifier* notifier)
        : alarm([this] { return stored; }, [this](bool on) { stored = on; }, &window)
    {
        alarm.setNotifier(notifier);
        alarm.setClock(clock.clock());
        alarm.checkBox()->setChecked(true);
    }

    bool stored = false;
    QWidget window;
    AlarmTestClock clock;
    MonitoredAlarm alarm;
};

const std::vector<Reading> kQuiet = { { 3, "ID 3, 433.92 MHz", -90 }, { 5, "ID 5, 470 - 520 MHz", -95 } };
const std::vector<Reading> kBothUp = { { 3, "ID 3, 433.92 MHz", -52 }, { 5, "ID 5, 470 - 520 MHz", -60 } };

} // namespace

TEST(ThresholdAlarm, AnnouncesRisingEdgesAtMostOnceAMinutePerItem)
{
    AlarmTestClock clock;
    ThresholdAlarm alarm(clock.clock());
    const std::int64_t threshold = -60;
    auto scan = [&](std::vector<Reading> readings, bool on = true) {
        return textsOf(alarm.scanMeasured(readings, threshold, on));
    };
    using Texts = std::vector<QString>;

    EXPECT_EQ(scan(kQuiet), Texts {});
    // Exactly at the threshold counts as reaching it; both items rise in the same scan.
    EXPECT_EQ(scan(kBothUp), (Texts { "ID 3, 433.92 MHz reached -52 dBm", "ID 5, 470 - 520 MHz reached -60 dBm" }));
    // Staying above raises nothing.
    clock.now = clock.now.addSecs(30);
    EXPECT_EQ(scan(kBothUp), Texts {});
    // Falling and rising again within the minute after the announcement: silent; the edge is
    // used up, so it does not come later while the item stays above.
    EXPECT_EQ(scan(kQuiet), Texts {});
    EXPECT_EQ(scan(kBothUp), Texts {});
    clock.now = clock.now.addSecs(29);
    EXPECT_EQ(scan(kBothUp), Texts {});
    EXPECT_EQ(scan(kQuiet), Texts {});
    EXPECT_EQ(scan(kBothUp), Texts {});
    EXPECT_EQ(scan(kQuiet), Texts {});
    // A minute after the announcement an edge is announced again.
    clock.now = clock.now.addSecs(1);
    EXPECT_EQ(scan({ kBothUp[0], kQuiet[1] }), Texts { "ID 3, 433.92 MHz reached -52 dBm" });

    // While the alarm is off the edges are followed but not announced.
    clock.now = clock.now.addSecs(600);
    EXPECT_EQ(scan(kQuiet, false), Texts {});
    EXPECT_EQ(scan(kBothUp, false), Texts {});
    EXPECT_EQ(scan(kBothUp), Texts {});
    // A new collection starts with every item below; an item missing from a scan is below too.
    alarm.restart();
    EXPECT_EQ(scan({ kBothUp[1] }), Texts { "ID 5, 470 - 520 MHz reached -60 dBm" });
    EXPECT_EQ(scan({ kBothUp[0] }), Texts { "ID 3, 433.92 MHz reached -52 dBm" });
    // A clock set back does not silence an item.
    EXPECT_EQ(scan(kQuiet), Texts {});
    clock.now = clock.now.addSecs(-3600);
    EXPECT_EQ(scan(kBothUp), (Texts { "ID 3, 433.92 MHz reached -52 dBm", "ID 5, 470 - 520 MHz reached -60 dBm" }));
}

TEST(ThresholdAlarm, NotifiesThroughTheSessionBusServiceOncePerRisingEdge)
{
    NotificationBus bus(/*withService*/ true);
    ASSERT_TRUE(bus.bus.isRunning()) << "dbus-daemon did not start";
    auto* notifier = new DesktopNotifier(*bus.clientConnection);
    QSignalSpy delivered(notifier, &DesktopNotifier::delivered);
    AlarmUnderTest t(notifier);

    t.alarm.scanMeasured(kQuiet, -60);
    t.alarm.scanMeasured(kBothUp, -60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == 2; }, 10000));
    t.alarm.scanMeasured(kBothUp, -60);
    t.clock.now = t.clock.now.addSecs(30);
    t.alarm.scanMeasured(kQuiet, -60);
    t.alarm.scanMeasured(kBothUp, -60); // within the minute: silent
    t.clock.now = t.clock.now.addSecs(31);
    t.alarm.scanMeasured(kQuiet, -60);
    t.alarm.scanMeasured({ kBothUp[0] }, -60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == 3; }, 10000));
    QTest::qWait(50);

    const auto& got = bus.service.received;
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].appName, "Tarnwell");
    EXPECT_EQ(got[0].icon, "tarnwell");
    EXPECT_EQ(got[0].summary, "Threshold Alarm");
    EXPECT_EQ(got[0].body, "ID 3, 433.92 MHz reached -52 dBm");
    EXPECT_EQ(got[1].body, "ID 5, 470 - 520 MHz reached -60 dBm");
    EXPECT_EQ(got[2].body, "ID 3, 433.92 MHz reached -52 dBm");
    // Delivered notifications leave the window alone.
    EXPECT_FALSE(t.alarm.lastAlarmLabel()->isVisibleTo(&t.window));

    // Switched off: nothing reaches the service, and the choice is kept in the settings.
    t.alarm.checkBox()->setChecked(false);
    EXPECT_FALSE(t.stored);
    t.clock.now = t.clock.now.addSecs(600);
    t.alarm.scanMeasured(kQuiet, -60);
    t.alarm.scanMeasured(kBothUp, -60);
    QTest::qWait(200);
    EXPECT_EQ(got.size(), 3u);
}

TEST(ThresholdAlarm, WithoutANotificationServiceTheModeShowsTheLastAlarm)
{
    struct Case {
        std::string name;
        bool busRuns;
    };
    // A bus without the service answers with an error; without any bus the notifier gives up at once.
    for (const Case& c : { Case { "bus without the service", true }, Case { "no bus", false } }) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<NotificationBus> bus;
        DesktopNotifier* notifier = nullptr;
        if (c.busRuns) {
            bus = std::make_unique<NotificationBus>(/*withService*/ false);
            ASSERT_TRUE(bus->bus.isRunning());
            notifier = new DesktopNotifier(*bus->clientConnection);
        } else {
            notifier = new DesktopNotifier(QDBusConnection(QStringLiteral("neverConnected")));
        }
        QSignalSpy unavailable(notifier, &DesktopNotifier::unavailable);
        AlarmUnderTest t(notifier);
        t.window.show();
        t.alarm.scanMeasured(kQuiet, -60);
        t.clock.now = QDateTime(QDate(2026, 12, 15), QTime(6, 12, 3));
        t.alarm.scanMeasured({ kBothUp[0] }, -60);
        ASSERT_TRUE(QTest::qWaitFor([&] { return unavailable.size() == 1; }, 10000));
        EXPECT_TRUE(t.alarm.lastAlarmLabel()->isVisible());
        EXPECT_EQ(t.alarm.lastAlarmLabel()->text(), "Last alarm 06:12:03: ID 3, 433.92 MHz reached -52 dBm");
    }
}

// Answers to two notifications can come back in either order; the line shows the newer alarm and
// the time it was raised, whichever answer comes last.
TEST(ThresholdAlarm, TheLineShowsTheNewestAlarmWhateverOrderTheAnswersComeIn)
{
    auto* notifier = new DesktopNotifier(QDBusConnection(QStringLiteral("neverConnected")));
    AlarmUnderTest t(notifier);
    t.window.show();
    t.alarm.scanMeasured(kQuiet, -60);
    t.clock.now = QDateTime(QDate(2026, 12, 15), QTime(6, 12, 3));
    t.alarm.scanMeasured({ kBothUp[0] }, -60);
    t.clock.now = QDateTime(QDate(2026, 12, 15), QTime(6, 12, 9));
    t.alarm.scanMeasured(kBothUp, -60);
    // The second alarm's answer first, then the first's.
    emit notifier->unavailable(2, MonitoredAlarm::notificationSummary, QString());
    emit notifier->unavailable(1, MonitoredAlarm::notificationSummary, QString());
    EXPECT_EQ(t.alarm.lastAlarmLabel()->text(), "Last alarm 06:12:09: ID 5, 470 - 520 MHz reached -60 dBm");
    // The notifier's own answers, still queued, change nothing.
    QTest::qWait(50);
    EXPECT_EQ(t.alarm.lastAlarmLabel()->text(), "Last alarm 06:12:09: ID 5, 470 - 520 MHz reached -60 dBm");
}
