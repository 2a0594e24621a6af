#include "monitoring/MonitoredAlarm.h"

#include "monitoring/DesktopNotifier.h"
#include "platform/dispatch/ThreadChecks.h"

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
    m_checkBox->setChecked(m_stored());
    connect(m_checkBox, &QCheckBox::toggled, this, [this](bool on) { m_store(on); });
    m_lastAlarm->setObjectName(QStringLiteral("lastAlarmLabel"));
    m_lastAlarm->setVisible(false);
    setNotifier(new DesktopNotifier(this));
}

bool MonitoredAlarm::isOn() const
{
    return m_checkBox && m_checkBox->isChecked();
}

void MonitoredAlarm::setNotifier(DesktopNotifier* notifier)
{
    delete m_notifier;
    m_notifier = notifier;
    m_notifier->setParent(this);
    connect(m_notifier, &DesktopNotifier::unavailable, this,
        [this](const QString&, const QString& body) { showInWindow(body); });
}

void MonitoredAlarm::setClock(ThresholdAlarm::Clock clock)
{
    m_clock = clock ? std::move(clock) : ThresholdAlarm::Clock(systemNow);
}

void MonitoredAlarm::refreshSettings()
{
    const QSignalBlocker quiet(m_checkBox);
    m_checkBox->setChecked(m_stored());
}

void MonitoredAlarm::scanMeasured(const std::vector<ThresholdAlarm::Reading>& readings, std::int64_t thresholdDbm)
{
    ASSERT_MAIN_THREAD();
    for (const auto& alarm : m_alarm.scanMeasured(readings, thresholdDbm, isOn()))
        m_notifier->notify(notificationSummary, alarm.text);
}

QString MonitoredAlarm::lastAlarmText(const QDateTime& at, const QString& alarm)
{
    return QStringLiteral("Last alarm %1: %2").arg(at.toString(QStringLiteral("HH:mm:ss")), alarm);
}

void MonitoredAlarm::showInWindow(const QString& alarm)
{
    if (!m_lastAlarm)
        return;
    m_lastAlarm->setText(lastAlarmText(m_clock(), alarm));
    m_lastAlarm->setVisible(true);
    QApplication::alert(m_lastAlarm->window());
}
