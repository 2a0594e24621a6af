#pragma once

#include "monitoring/MonitoredItemMeasurement.h"
#include "monitoring/MonitoredWaterfallDataSource.h"
#include "platform/chartkit/Chart.h"
#include "settings/MonitoredBand.h"
#include "settings/MonitoredFrequency.h"

#include <QString>
#include <cstdint>

// What the monitored charts need to know of an item type: how it is measured, how its tooltip
// reads and how its charts are titled. Specialised for frequencies and bands.
template <class Item> struct MonitoredItemTraits;

// The key by which the charts know an item: its identifier read as an integer (0 when none).
template <class Item> std::int64_t monitoredItemNumber(const Item& item)
{
    return item.index() + 1;
}

template <> struct MonitoredItemTraits<MonitoredFrequency> {
    static constexpr auto waterfallItemType = MonitoredWaterfallDataSource::ItemType::MonitoredFrequency;
    // The user can neither pan nor zoom the frequency columns; hovering still works.
    static constexpr auto interaction = chartkit::UserInteractionMode::None;
    static QString axisName() { return MonitoredWaterfallDataSource::itemAxisName(waterfallItemType); }
    static QString tooltipText(const MonitoredFrequency& item);
    static std::int64_t amplitude(const MonitoredFrequency& item, const MonitoredItemMeasurement& scan);
};

template <> struct MonitoredItemTraits<MonitoredBand> {
    static constexpr auto waterfallItemType = MonitoredWaterfallDataSource::ItemType::MonitoredBand;
    static constexpr auto interaction = chartkit::UserInteractionMode::All;
    static QString axisName() { return MonitoredWaterfallDataSource::itemAxisName(waterfallItemType); }
    static QString tooltipText(const MonitoredBand& item);
    static std::int64_t amplitude(const MonitoredBand& item, const MonitoredItemMeasurement& scan);
};
