#include "monitoring/ThresholdAlarm.h"

#include <optional>

ThresholdAlarm::ThresholdAlarm(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
}

std::vector<ThresholdAlarm::Alarm> ThresholdAlarm::scanMeasured(
    const std::vector<Reading>& readings, std::int64_t thresholdDbm, bool on)
{
    std::vector<Alarm> alarms;
    std::map<std::int64_t, bool> above;
    // Read only for an item that rises: the system's clock costs a look at the time zone, and most
    // scans raise nothing.
    std::optional<QDateTime> now;
    for (const Reading& r : readings) {
        const bool reaches = r.levelDbm >= thresholdDbm;
        const bool rising = reaches && !m_above[r.number] && !above[r.number];
        above[r.number] = above[r.number] || reaches;
        if (!on || !rising)
            continue;
        if (!now)
            now = m_clock();
        const auto last = m_lastAnnounced.find(r.number);
        // A clock set back counts as time passed, so that an item is never silenced for long.
        if (last != m_lastAnnounced.end() && *now >= last->second
            && last->second.msecsTo(*now) < std::chrono::milliseconds(kQuietPeriod).count())
            continue;
        m_lastAnnounced[r.number] = *now;
        alarms.push_back({ alarmText(r), *now });
    }
    m_above = std::move(above);
    return alarms;
}

void ThresholdAlarm::restart()
{
    m_above.clear();
}

QString ThresholdAlarm::alarmText(const Reading& reading)
{
    return QStringLiteral("%1 reached %2 dBm").arg(reading.item).arg(reading.levelDbm);
}
