#pragma once

#include "platform/chartkit/Chart.h"
#include "platform/chartkit/SeriesDataSource.h"
#include "platform/chartkit/ValueAxisDataSource.h"

#include <memory>
#include <mutex>
#include <type_traits>

// What every chart data source stands on: the chart it feeds (never null), the recursive lock
// that guards its state, the transaction a feed runs in, and the locked read a report copies
// its series through.
//
// Conventions every data source follows: the lock is taken before a chart transaction opens and
// released after it closes (data source, then kit); feeds change existing points in place and
// push them with one streamData; full reloads (resetChart) also run under the lock; changes made
// in the user interface run on a serial background queue.
class ChartDataSource : public chartkit::SeriesDataSource,
                        public chartkit::ValueAxisDataSource,
                        public std::enable_shared_from_this<ChartDataSource> {
public:
    ~ChartDataSource() override = default;
    ChartDataSource(const ChartDataSource&) = delete;
    ChartDataSource& operator=(const ChartDataSource&) = delete;

    std::shared_ptr<chartkit::Chart> chart() const { return m_chart; }

    // Full reload of the chart, under the lock.
    virtual void resetChart()
    {
        std::lock_guard lock(m_mutex);
        m_chart->updateData();
    }

    // Runs `read` under the lock, so that what it reads of the series is one consistent state:
    // the one way a report copies the points of a live chart.
    template <class Read> auto whileLocked(Read&& read) const
    {
        std::lock_guard lock(m_mutex);
        return read();
    }

protected:
    // A null chart is replaced by one nobody shows.
    explicit ChartDataSource(std::shared_ptr<chartkit::Chart> chart)
        : m_chart(chart ? std::move(chart) : chartkit::Chart::create())
    {
    }

    // Runs `change` under the lock inside one chart transaction and pushes it with one
    // streamData; a `change` that returns false holds its change back (nothing is pushed).
    template <class Change> void streamChange(Change&& change)
    {
        std::lock_guard lock(m_mutex);
        m_chart->beginTransaction();
        bool push = true;
        if constexpr (std::is_void_v<std::invoke_result_t<Change&>>)
            change();
        else
            push = change();
        if (push)
            m_chart->streamData();
        m_chart->endTransaction();
    }

    // What every create() returns: `source` (just made) with its chart set up, its series added
    // and loaded once. Main thread.
    template <class Self> static std::shared_ptr<Self> built(Self* source)
    {
        std::shared_ptr<Self> shared(source);
        static_cast<ChartDataSource&>(*shared).build();
        return shared;
    }
    // The steps of built: the chart's look and interaction, its series, and what follows the
    // first load.
    virtual void setupChart() = 0;
    virtual void prepareSeries() = 0;
    virtual void firstLoaded() { }

    template <class Self> std::shared_ptr<Self> sharedSelf()
    {
        return std::static_pointer_cast<Self>(shared_from_this());
    }

    mutable std::recursive_mutex m_mutex;
    const std::shared_ptr<chartkit::Chart> m_chart;

private:
    void build()
    {
        setupChart();
        prepareSeries();
        resetChart();
        firstLoaded();
    }
};
