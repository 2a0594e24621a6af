#pragma once

#include <QDateTime>
#include <vector>

// One scan's row of a log file: its amplitudes and the moment it is stamped with.
struct LogRow {
    std::vector<int> amplitudes;
    QDateTime moment;
};
