#pragma once

#include <QColor>
#include <QString>

namespace chartkit {

// One line of a chart's legend: a series' name, written in the series' colour.
struct LegendEntry {
    QString name;
    QColor color;

    bool operator==(const LegendEntry&) const = default;
};

} // namespace chartkit
