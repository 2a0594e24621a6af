#include "spectrum/TraceLegend.h"

const QString TraceLegend::liveName = QStringLiteral("Live");
const QString TraceLegend::maxHoldName = QStringLiteral("Max Hold");

std::vector<chartkit::LegendEntry> TraceLegend::entries(
    const QColor& live, const QColor& maxHold, const std::vector<Trace>& stored)
{
    std::vector<chartkit::LegendEntry> entries { { liveName, live }, { maxHoldName, maxHold } };
    for (const Trace& t : stored)
        if (t.name)
            entries.push_back({ *t.name, t.color });
    return entries.size() > 2 ? entries : std::vector<chartkit::LegendEntry> {};
}
