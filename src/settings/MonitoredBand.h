#pragma once

#include <QString>
#include <cstdint>

// One entry of the monitored-band list, kept as typed; start above stop is accepted here (the
// editors check bands).
class MonitoredBand {
public:
    MonitoredBand() = default;
    MonitoredBand(
        bool enabled, QString ID, QString startFrequency, QString stopFrequency, QString description);

    std::int64_t index() const;
    std::uint64_t startFrequencyHz() const;
    std::uint64_t stopFrequencyHz() const;

    bool operator==(const MonitoredBand&) const = default;

    QString ID;
    QString startFrequency;
    QString stopFrequency;
    QString description;
    bool enabled = false;
};
