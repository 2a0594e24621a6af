#pragma once

#include "platform/chartkit/LegendEntry.h"
#include "platform/chartkit/LineSeries.h"

#include <QString>
#include <memory>
#include <vector>

// What the trace chart's legend names: exactly the traces that hold points on the chart, each in
// the colour it is drawn in. The last complete scan ("Live") and the maximum hold ("Max Hold")
// count once they hold a scan (a reload leaves them flat at the bottom of the chart), the
// reference and compared traces while they are drawn, by their files' names. While no stored
// trace is drawn the chart has no legend: the live traces alone need none. Guarded by the trace
// data source's lock.
class TraceLegend {
public:
    static const QString liveName;
    static const QString maxHoldName;

    TraceLegend(std::shared_ptr<chartkit::LineSeries> live, std::shared_ptr<chartkit::LineSeries> maxHold,
        std::shared_ptr<chartkit::LineSeries> reference, std::shared_ptr<chartkit::LineSeries> compared1,
        std::shared_ptr<chartkit::LineSeries> compared2);

    void setReferenceName(QString name);
    void setComparedNames(QString name1, QString name2);

    // `liveTracesHoldAScan`: whether the last complete and maximum-hold traces hold a scan.
    std::vector<chartkit::LegendEntry> entries(bool liveTracesHoldAScan) const;

private:
    struct Named {
        std::shared_ptr<chartkit::LineSeries> series;
        QString name;
    };
    Named m_live;
    Named m_maxHold;
    Named m_reference;
    Named m_compared1;
    Named m_compared2;
};
