/*
 * Supplies the frequency flavour of the generic monitored-list editor and mode. Translated titles
 * and headers come from QCoreApplication::translate. The threshold, the alarm flag and each slot's
 * frequency are kept in the shared UserDefaultsManager. A frequency's text is checked against the
 * analyzer limits, and an edit's outcome goes to the delegate. All members are static forwarders
 * with no state.
 */
#include "monitoring/MonFreqsListKind.h"

#include "monitoring/MonitoredLimits.h"
#include "monitoring/MonitoringAlerts.h"
#include "settings/UserDefaultsManager.h"

#include <QCoreApplication>

QString MonFreqsListKind::title()
{
    return QCoreApplication::translate("MonFreqsListKind", "Monitored Frequencies");
}

QString MonFreqsListKind::editButtonTitle()
{
    return QCoreApplication::translate("MonFreqsListKind", "Edit Monitored Frequencies...");
}

std::int64_t MonFreqsListKind::storedThreshold()
{
    return UserDefaultsManager::sharedInstance().monitoredFrequencyThreshold();
}

bool MonFreqsListKind::storedAlarm()
{
    return UserDefaultsManager::sharedInstance().monitoredFrequencyAlarm();
}

void MonFreqsListKind::storeAlarm(bool on)
{
    UserDefaultsManager::sharedInstance().setMonitoredFrequencyAlarm(on);
}

QString MonFreqsListKind::alarmItem(const Record& item)
{
    // The two-argument QString::arg fills both placeholders at once, so ID "5" and frequency
    // "868.3" give "ID 5, 868.3 MHz".
    return QStringLiteral("ID %1, %2 MHz").arg(item.ID, item.frequency);
}

void MonFreqsListKind::storeThreshold(std::int64_t value)
{
    UserDefaultsManager::sharedInstance().setMonitoredFrequencyThreshold(value);
}

QStringList MonFreqsListKind::valueHeaders()
{
    return { QCoreApplication::translate("MonFreqsListKind", "Frequency (MHz)"),
        QCoreApplication::translate("MonFreqsListKind", "Description") };
}

QStringList MonFreqsListKind::values(const Record& item)
{
    return { item.frequency, item.description };
}

MonFreqsListKind::Record MonFreqsListKind::make(bool enabled, const QString& ID, const QStringList& values)
{
    // A missing second value becomes an empty description, because QStringList::value returns an
    // empty string out of range.
    return Record(enabled, ID, values.value(0), values.value(1));
}

std::optional<MonFreqsListKind::Record> MonFreqsListKind::load(std::int64_t slot)
{
    return UserDefaultsManager::sharedInstance().getMonitoredFrequency(slot);
}

void MonFreqsListKind::store(const Record& item, std::int64_t slot)
{
    UserDefaultsManager::sharedInstance().saveMonitoredFrequency(item, slot);
}

bool MonFreqsListKind::isValid(const Record& item, const std::optional<RFEProperties>& limits)
{
    // Checks the frequency's text, so an entry that does not parse is rejected here.
    return MonitoredLimits::isFrequencyTextValid(limits, item.frequency);
}

void MonFreqsListKind::report(
    Delegate* delegate, std::int64_t result, const std::optional<std::vector<Record>>& rejected)
{
    // Without a delegate, nothing learns of the result or the rejected frequencies.
    if (delegate)
        delegate->editMonFreqsControllerDismissed(result, rejected);
}

MonitoredAlert MonFreqsListKind::rejectedAlert(const std::vector<Record>& rejected)
{
    return MonitoringAlerts::invalidFrequencies(rejected);
}
