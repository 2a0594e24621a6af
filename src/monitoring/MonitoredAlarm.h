#pragma once

#include "monitoring/ThresholdAlarm.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class DesktopNotifier;
class QWidget;

// The threshold alarm of a monitoring mode: the "Alarm" check box beside the threshold (its state
// kept in the settings, not in profiles) and the line under the charts that shows the last alarm
// when no desktop notification service takes it; then the window also asks for attention.
// Main thread.
class MonitoredAlarm : public QObject {
    Q_OBJECT
public:
    static const QString checkBoxTitle;
    static const QString notificationSummary;

    // `stored` and `store` read and keep the check box's state.
    MonitoredAlarm(std::function<bool()> stored, std::function<void(bool)> store, QWidget* parent);

    QCheckBox* checkBox() const { return m_checkBox; }
    QLabel* lastAlarmLabel() const { return m_lastAlarm; }
    bool isOn() const;

    // Seams for the tests; the session bus and the system clock otherwise. Takes the notifier.
    void setNotifier(DesktopNotifier* notifier);
    void setClock(ThresholdAlarm::Clock clock);

    // The check box shows the stored state again (a profile was loaded).
    void refreshSettings();
    void restart() { m_alarm.restart(); }
    // One complete scan of the enabled items.
    void scanMeasured(const std::vector<ThresholdAlarm::Reading>& readings, std::int64_t thresholdDbm);

    static QString lastAlarmText(const QDateTime& at, const QString& alarm);

private:
    void showInWindow(std::uint64_t ticket);

    std::function<bool()> m_stored;
    std::function<void(bool)> m_store;
    ThresholdAlarm::Clock m_clock;
    ThresholdAlarm m_alarm;
    QPointer<QCheckBox> m_checkBox;
    QPointer<QLabel> m_lastAlarm;
    DesktopNotifier* m_notifier = nullptr;
    // Alarms sent and not yet answered, by their notifier's ticket; answers come in any order, and
    // the line shows the newest alarm, not the last answer.
    std::map<std::uint64_t, ThresholdAlarm::Alarm> m_unanswered;
    std::uint64_t m_shownTicket = 0;
};
