#pragma once

#include "device/RFEProperties.h"
#include "monitoring/EditMonFreqsDelegate.h"
#include "monitoring/MonFreqChartManager.h"
#include "monitoring/MonFreqsPlanner.h"
#include "monitoring/MonitoredAlert.h"
#include "settings/MonitoredFrequency.h"

#include <QStringList>
#include <optional>
#include <vector>

// What the monitored-frequency list is made of, for the generic editor and mode: its record, its
// texts, its slots in the settings store, its check and its delegate.
struct MonFreqsListKind {
    using Record = MonitoredFrequency;
    using Planner = MonFreqsPlanner;
    using ChartManager = MonFreqChartManager;
    using Delegate = EditMonFreqsDelegate;

    static QString title();
    static QString editButtonTitle();
    // The mode's threshold in the settings store.
    static std::int64_t storedThreshold();
    static void storeThreshold(std::int64_t value);
    // The threshold alarm's check box in the settings store, and how an alarm names an item.
    static bool storedAlarm();
    static void storeAlarm(bool on);
    static QString alarmItem(const Record& item);
    static QStringList valueHeaders();
    static QStringList values(const Record& item);
    static Record make(bool enabled, const QString& ID, const QStringList& values);
    static std::optional<Record> load(std::int64_t slot);
    static void store(const Record& item, std::int64_t slot);
    static bool isValid(const Record& item, const std::optional<RFEProperties>& limits);
    static void report(
        Delegate* delegate, std::int64_t result, const std::optional<std::vector<Record>>& rejected);
    static MonitoredAlert rejectedAlert(const std::vector<Record>& rejected);
};
