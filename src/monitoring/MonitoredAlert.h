#pragma once

#include <QString>

// A warning alert's texts; an empty informative text shows none.
struct MonitoredAlert {
    QString message;
    QString informativeText;

    bool operator==(const MonitoredAlert&) const = default;
};
