#pragma once

#include <QStringView>

// Orders version texts the way people read them: runs of digits compare by their numeric value
// (1.10 is after 1.9, at any length), every other character by its code, and a text that is the
// start of the other comes first (1.2 before 1.2.1).
class VersionComparison {
public:
    // Negative when `a` is older than `b`, zero when equal, positive when newer.
    static int compare(QStringView a, QStringView b);
};
