/*
 * Runs the monitoring alarm in both monitoring modes against a private session bus, once with a
 * notification service and once without. Each test stores two enabled items, ticks the alarm,
 * starts a collection and feeds flat scans at chosen levels through the chart manager. Crossing
 * from below the -60 threshold to above it raises one notification per item. An injected clock
 * drives the quiet period between alarms, and without the service the mode shows the last alarm in
 * a label under its charts.
 */
#include "MonitoringModeFixture.h"
#include "NotificationBusFixture.h"
#include "device/RFEProperties.h"
#include "monitoring/MonitoredAlarm.h"
#include "support/ScanTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace montest;

namespace {

// Typed fixture over the modes in Modes; Under supplies each mode's item builder and store.
template <class Mode> class AlarmModeTest : public MonitoringMode<Mode> {
protected:
    // Two enabled items, 1 and 3, and a started collection over them; the alarm on.
    void start()
    {
        using Under = typename MonitoringMode<Mode>::Under;
        auto* mode = this->mode;
        mode->setRFEProperties(RFEProperties::demo());
        // Items 1 and 3 are stored at positions 0 and 2, both enabled.
        Under::Kind::store(Under::item(true, 1, "100"), 0);
        Under::Kind::store(Under::item(true, 3, "110"), 2);
        mode->thresholdSlider()->setValue(-60);
        // The alarm reads time from the fixture clock, so tests can move it forward by hand.
        mode->alarm()->setClock(clock.clock());
        mode->alarm()->checkBox()->setChecked(true);
        mode->prepareForScan();
        // Charts are set up for 112 points, matching the flat scans fed in below.
        mode->setupCharts(97'000'000, 123'000'000, 26'000'000, 1, 112);
    }
    // One complete scan, every point at `dbm`.
    void scan(std::int64_t dbm) { this->mode->chartManager()->chartSubscan(scantest::subscan(scantest::flat(112, dbm), 0)); }

    static QStringList expectedBodies()
    {
        // Frequency mode names one frequency per item, band mode a start and a stop; a scan at -50
        // reports that level.
        if constexpr (std::is_same_v<Mode, MonFreqsController>)
            return { "ID 1, 100 MHz reached -50 dBm", "ID 3, 110 MHz reached -50 dBm" };
        else
            return { "ID 1, 100 - 110 MHz reached -50 dBm", "ID 3, 110 - 120 MHz reached -50 dBm" };
    }

    AlarmTestClock clock;
};

TYPED_TEST_SUITE(AlarmModeTest, Modes);

} // namespace

TYPED_TEST(AlarmModeTest, ScansRaiseOneNotificationPerRisingEdgeThroughTheSessionBus)
{
    NotificationBus bus(/*withService*/ true);
    ASSERT_TRUE(bus.bus.isRunning()) << "dbus-daemon did not start";
    auto* mode = this->mode;
    // Off by default, and kept in the settings once ticked.
    EXPECT_FALSE(mode->alarm()->checkBox()->isChecked());
    EXPECT_EQ(mode->alarm()->checkBox()->text(), "Alarm");
    // The notifier sits on the test bus's client connection and is installed before start, so
    // every alarm goes through it.
    auto* notifier = new DesktopNotifier(*bus.clientConnection);
    mode->alarm()->setNotifier(notifier);
    QSignalSpy delivered(notifier, &DesktopNotifier::delivered);
    this->start();
    using Under = typename MonitoringMode<TypeParam>::Under;
    // Ticking the checkbox in start stored the alarm setting.
    EXPECT_TRUE(Under::Kind::storedAlarm());

    // -90 then -50 is one rising edge for both items, so two notifications.
    this->scan(-90);
    this->scan(-50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == 2; }, 10000));
    this->scan(-50); // still above: nothing
    this->clock.now = this->clock.now.addSecs(30);
    this->scan(-90);
    // Only 30 seconds after the last alarm, so this edge raises nothing.
    this->scan(-50); // a new edge within the minute: nothing
    // 61 seconds have now passed, so this edge alarms again.
    this->clock.now = this->clock.now.addSecs(31);
    this->scan(-90);
    this->scan(-50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == 4; }, 10000));
    // A short extra wait lets any surplus notification arrive before the bodies are compared.
    QTest::qWait(100);

    QStringList bodies;
    for (const auto& n : bus.service.received) {
        EXPECT_EQ(n.summary, "Threshold Alarm");
        bodies << n.body;
    }
    EXPECT_EQ(bodies, this->expectedBodies() + this->expectedBodies());
    // With the service present, the last-alarm label stays hidden.
    EXPECT_FALSE(mode->alarm()->lastAlarmLabel()->isVisibleTo(mode));
}

TYPED_TEST(AlarmModeTest, WithoutTheServiceTheModeShowsTheLastAlarmUnderItsCharts)
{
    NotificationBus bus(/*withService*/ false);
    ASSERT_TRUE(bus.bus.isRunning());
    auto* mode = this->mode;
    auto* notifier = new DesktopNotifier(*bus.clientConnection);
    mode->alarm()->setNotifier(notifier);
    QSignalSpy unavailable(notifier, &DesktopNotifier::unavailable);
    this->window->show();
    this->start();
    // A fixed clock time makes the label's time text known.
    this->clock.now = QDateTime(QDate(2026, 12, 15), QTime(21, 4, 5));
    this->scan(-50);
    // Both alarms report the service unavailable, and the label keeps the later one, item 3.
    ASSERT_TRUE(QTest::qWaitFor([&] { return unavailable.size() == 2; }, 10000));
    QLabel* label = mode->alarm()->lastAlarmLabel();
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), "Last alarm 21:04:05: " + this->expectedBodies()[1]);
    // Under the charts, in the mode's view.
    EXPECT_TRUE(mode->isAncestorOf(label));
    // The label's top is at or below the bottom of the split view holding the charts.
    EXPECT_GE(label->mapTo(mode, QPoint(0, 0)).y(),
        mode->customDividerSplitView()->mapTo(mode, QPoint(0, mode->customDividerSplitView()->height())).y());
    // Legible: in the window's text size, whole, and with room between the text and the bottom edge
    // of the mode (the window's, in the application) rather than on it.
    EXPECT_GE(QFontInfo(label->font()).pixelSize(), QFontInfo(this->window->font()).pixelSize());
    const QRect text = label->contentsRect();
    EXPECT_GE(text.height(), label->fontMetrics().height());
    const int textBottom = label->mapTo(mode, text.bottomLeft()).y();
    // At least a third of a line of space between the text's bottom and the mode's bottom edge.
    EXPECT_GE(mode->height() - 1 - textBottom, label->fontMetrics().height() / 3);
}
