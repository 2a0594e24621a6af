#pragma once

#include <QString>
#include <cstdint>

// One entry of the monitored-frequency list, kept as the user typed it so that text which is not
// (yet) a number survives editing, storing and profiles unchanged.
class MonitoredFrequency {
public:
    MonitoredFrequency() = default;
    MonitoredFrequency(bool enabled, QString ID, QString frequency, QString description);

    // Zero-based position from the identifier ("1" gives 0); -1 when the identifier is no integer.
    std::int64_t index() const;
    std::uint64_t frequencyHz() const;

    bool operator==(const MonitoredFrequency&) const = default;

    QString ID;
    QString frequency;
    QString description;
    bool enabled = false;
};
