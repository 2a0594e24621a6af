#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// Decides which monitored items to announce after a complete scan: an item is announced in the
// first scan in which it reaches the threshold (not again while it stays there), and at most once
// a minute. Which items stand at or above the threshold is followed also while the alarm is off,
// so switching it on announces what rises afterwards, not what already stands there.
class ThresholdAlarm {
public:
    using Clock = std::function<QDateTime()>;
    static constexpr std::chrono::seconds kQuietPeriod { 60 };

    // One item's reading of a scan. `item` names it: "ID 3, 433.92 MHz".
    struct Reading {
        std::int64_t number = 0;
        QString item;
        std::int64_t levelDbm = 0;
    };
    struct Alarm {
        QString text; // "ID 3, 433.92 MHz reached -52 dBm"
        QDateTime at;
    };

    // The clock defaults to the system's.
    explicit ThresholdAlarm(Clock clock = {});

    // One complete scan: the alarms to raise, in reading order.
    std::vector<Alarm> scanMeasured(const std::vector<Reading>& readings, std::int64_t thresholdDbm, bool on);
    // A new collection: no item counts as standing above the threshold.
    void restart();

    static QString alarmText(const Reading& reading);

private:
    Clock m_clock;
    std::map<std::int64_t, bool> m_above;
    std::map<std::int64_t, QDateTime> m_lastAnnounced;
};
