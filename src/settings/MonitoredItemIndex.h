#pragma once

#include <QStringView>
#include <cstdint>

// The zero-based position that a monitored item's identifier stands for.
class MonitoredItemIndex {
public:
    // An optional sign and decimal digits only; the value minus 1, or -1 when the text is no
    // 64-bit integer or the subtraction would overflow.
    static std::int64_t fromID(QStringView ID);
};
