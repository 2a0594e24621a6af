/*
 * Supplies the band flavour of the generic monitored-list editor and mode. Translated titles and
 * column headers come from QCoreApplication::translate. The threshold, the alarm flag and each
 * slot's band are read and written through the shared UserDefaultsManager. A band's texts are
 * checked against the analyzer limits, and the outcome of an edit is reported to the delegate.
 * Every member is a static function with no state of its own.
 */
#include "monitoring/MonBandsListKind.h"

#include "monitoring/MonitoredLimits.h"
#include "monitoring/MonitoringAlerts.h"
#include "settings/UserDefaultsManager.h"

#include <QCoreApplication>

QString MonBandsListKind::title()
{
    return QCoreApplication::translate("MonBandsListKind", "Monitored Bands");
}

QString MonBandsListKind::editButtonTitle()
{
    return QCoreApplication::translate("MonBandsListKind", "Edit Monitored Bands...");
}

std::int64_t MonBandsListKind::storedThreshold()
{
    return UserDefaultsManager::sharedInstance().monitoredBandThreshold();
}

bool MonBandsListKind::storedAlarm()
{
    return UserDefaultsManager::sharedInstance().monitoredBandAlarm();
}

void MonBandsListKind::storeAlarm(bool on)
{
    UserDefaultsManager::sharedInstance().setMonitoredBandAlarm(on);
}

QString MonBandsListKind::alarmItem(const Record& item)
{
    // The three-argument QString::arg fills %1, %2 and %3 in one pass, so ID "3", start "433.05"
    // and stop "434.79" give "ID 3, 433.05 - 434.79 MHz".
    return QStringLiteral("ID %1, %2 - %3 MHz").arg(item.ID, item.startFrequency, item.stopFrequency);
}

void MonBandsListKind::storeThreshold(std::int64_t value)
{
    UserDefaultsManager::sharedInstance().setMonitoredBandThreshold(value);
}

QStringList MonBandsListKind::valueHeaders()
{
    return { QCoreApplication::translate("MonBandsListKind", "Start (MHz)"),
        QCoreApplication::translate("MonBandsListKind", "Stop (MHz)"),
        QCoreApplication::translate("MonBandsListKind", "Description") };
}

QStringList MonBandsListKind::values(const Record& item)
{
    return { item.startFrequency, item.stopFrequency, item.description };
}

MonBandsListKind::Record MonBandsListKind::make(bool enabled, const QString& ID, const QStringList& values)
{
    // QStringList::value returns an empty string past the end, so a list of only two values still
    // makes a band, with an empty description.
    return Record(enabled, ID, values.value(0), values.value(1), values.value(2));
}

std::optional<MonBandsListKind::Record> MonBandsListKind::load(std::int64_t slot)
{
    return UserDefaultsManager::sharedInstance().getMonitoredBand(slot);
}

void MonBandsListKind::store(const Record& item, std::int64_t slot)
{
    UserDefaultsManager::sharedInstance().saveMonitoredBand(item, slot);
}

bool MonBandsListKind::isValid(const Record& item, const std::optional<RFEProperties>& limits)
{
    // Checks the start and stop texts themselves, so a band whose text is not a number fails here.
    return MonitoredLimits::isBandTextValid(limits, item.startFrequency, item.stopFrequency);
}

void MonBandsListKind::report(
    Delegate* delegate, std::int64_t result, const std::optional<std::vector<Record>>& rejected)
{
    // With no delegate, the result and the rejected bands are dropped.
    if (delegate)
        delegate->editMonBandsControllerDismissed(result, rejected);
}

MonitoredAlert MonBandsListKind::rejectedAlert(const std::vector<Record>& rejected)
{
    return MonitoringAlerts::invalidBands(rejected);
}
