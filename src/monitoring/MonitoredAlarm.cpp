/*
 * Turns each complete scan's readings into desktop notifications through a ThresholdAlarm and a
 * DesktopNotifier. Sent alarms wait in m_unanswered, keyed by the notifier's ticket. A delivered
 * answer drops the alarm. An unavailable answer moves it to the amber label, unless a higher
 * ticket is already shown. The check box mirrors the stored setting through the two callbacks
 * given at construction.
 */
#include "monitoring/MonitoredAlarm.h"

#include "platform/dispatch/ThreadChecks.h"
#include "platform/notify/DesktopNotifier.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

const QString MonitoredAlarm::checkBoxTitle = QStringLiteral("Alarm");
const QString MonitoredAlarm::notificationSummary = QStringLiteral("Threshold Alarm");

namespace {

QDateTime systemNow()
{
    return QDateTime::currentDateTime();
}

} // namespace

MonitoredAlarm::MonitoredAlarm(std::function<bool()> stored, std::function<void(bool)> store, QWidget* parent)
    : QObject(parent)
    , m_stored(std::move(stored))
    , m_store(std::move(store))
    , m_clock(systemNow)
    , m_alarm([this] { return m_clock(); })
    , m_checkBox(new QCheckBox(checkBoxTitle, parent))
    , m_lastAlarm(new QLabel(parent))
{
    m_checkBox->setObjectName(QStringLiteral("alarmCheckBox"));
    // The state is set before the toggled connection exists, so this first setChecked never writes
    // the value back to the store.
    m_checkBox->setChecked(m_stored());
    connect(m_checkBox, &QCheckBox::toggled, this, [this](bool on) { m_store(on); });
    m_lastAlarm->setObjectName(QStringLiteral("lastAlarmLabel"));
    // The alarm itself where the desktop shows none: a band in the window's text size, black on
    // amber, with room around the text, not a thin line lost at the window's bottom edge.
    m_lastAlarm->setWordWrap(true);
    m_lastAlarm->setAutoFillBackground(true);
    QPalette colors = m_lastAlarm->palette();
    colors.setColor(QPalette::Window, QColor(255, 196, 0));
    colors.setColor(QPalette::WindowText, Qt::black);
    m_lastAlarm->setPalette(colors);
    // Half a text line of margin on each side, so a 16 px line height gives 8 px.
    const int room = m_lastAlarm->fontMetrics().height() / 2;
    m_lastAlarm->setContentsMargins(room, room, room, room);
    // Hidden until an alarm first has to be shown in the window.
    m_lastAlarm->setVisible(false);
    setNotifier(new DesktopNotifier(this));
}

bool MonitoredAlarm::isOn() const
{
    // The QPointer turns null if the parent deletes the check box, and the alarm then reads as
    // off.
    return m_checkBox && m_checkBox->isChecked();
}

void MonitoredAlarm::setNotifier(DesktopNotifier* notifier)
{
    // The old notifier's tickets are forgotten with it. Its pending alarms can no longer be
    // answered, and a new notifier may number from the start again.
    delete m_notifier;
    m_unanswered.clear();
    m_shownTicket = 0;
    m_notifier = notifier;
    m_notifier->setParent(this);
    // Each notifier signal carries only a ticket; the alarm itself is looked up in m_unanswered.
    connect(m_notifier, &DesktopNotifier::delivered, this,
        [this](std::uint64_t ticket) { m_unanswered.erase(ticket); });
    connect(m_notifier, &DesktopNotifier::unavailable, this, [this](std::uint64_t ticket) { showInWindow(ticket); });
}

void MonitoredAlarm::setClock(ThresholdAlarm::Clock clock)
{
    // A null clock falls back to the system time, so m_clock is never empty.
    m_clock = clock ? std::move(clock) : ThresholdAlarm::Clock(systemNow);
}

void MonitoredAlarm::refreshSettings()
{
    // QSignalBlocker keeps toggled from firing while the stored state is shown again, so loading
    // it does not store it anew.
    const QSignalBlocker quiet(m_checkBox);
    m_checkBox->setChecked(m_stored());
}

void MonitoredAlarm::scanMeasured(const std::vector<ThresholdAlarm::Reading>& readings, std::int64_t thresholdDbm)
{
    ASSERT_MAIN_THREAD();
    // isOn() is passed in, so ThresholdAlarm decides whether the check box allows any alarm out.
    for (auto& alarm : m_alarm.scanMeasured(readings, thresholdDbm, isOn())) {
        const std::uint64_t ticket = m_notifier->notify(notificationSummary, alarm.text);
        // Stored only after notify returns its ticket. An answer must find the alarm here to be
        // shown.
        m_unanswered.emplace(ticket, std::move(alarm));
    }
}

QString MonitoredAlarm::lastAlarmText(const QDateTime& at, const QString& alarm)
{
    return QStringLiteral("Last alarm %1: %2").arg(at.toString(QStringLiteral("HH:mm:ss")), alarm);
}

void MonitoredAlarm::showInWindow(std::uint64_t ticket)
{
    const auto raised = m_unanswered.find(ticket);
    // Unknown or already answered tickets are ignored.
    if (raised == m_unanswered.end())
        return;
    // Moved out before erase, because erase destroys the map entry.
    const ThresholdAlarm::Alarm alarm = std::move(raised->second);
    m_unanswered.erase(raised);
    // Answers can arrive out of order. If ticket 5 is shown and ticket 3 then proves unavailable,
    // the line keeps ticket 5.
    if (!m_lastAlarm || ticket < m_shownTicket)
        return;
    m_shownTicket = ticket;
    m_lastAlarm->setText(lastAlarmText(alarm.at, alarm.text));
    m_lastAlarm->setVisible(true);
    // Asks the window system to draw attention to the window holding the label.
    QApplication::alert(m_lastAlarm->window());
}
