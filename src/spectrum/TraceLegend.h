#pragma once

#include "platform/chartkit/LegendEntry.h"

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

// What the trace chart's legend names: nothing while only the live traces are drawn; with a
// reference or compared traces drawn, the live trace, the maximum hold and each stored trace by
// its file name, each in the colour it is drawn in.
class TraceLegend {
public:
    static const QString liveName;
    static const QString maxHoldName;

    struct Trace {
        std::optional<QString> name; // absent: not drawn
        QColor color;
    };
    static std::vector<chartkit::LegendEntry> entries(
        const QColor& live, const QColor& maxHold, const std::vector<Trace>& stored);
};
