#pragma once

#include <memory>

namespace chartkit {
class Chart;
}

// What every chart data source offers: the chart it feeds (never null).
//
// Conventions every data source follows: it guards its own state with its own recursive mutex,
// takes that lock before opening a chart transaction and releases it after closing it; feeds
// change existing points in place and push them with one streamData; full reloads (updateData)
// also run under the lock; changes made in the user interface run on a serial background queue.
class ChartDataSource {
public:
    virtual ~ChartDataSource() = default;
    virtual std::shared_ptr<chartkit::Chart> chart() const = 0;
};
