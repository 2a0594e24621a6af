#pragma once

#include "platform/chartkit/Brush.h"
#include "platform/chartkit/Point.h"
#include "platform/chartkit/PointState.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace chartkit {

class Chart;
class Point;
class SeriesDataSource;
class Tooltip;
namespace detail {
struct SeriesFrame;
}

enum class SeriesKind { Line, Column, Bubble, Heatmap };

// Base of every series. Create series with std::make_shared; a series may be shared between a
// data source and the chart it is added to. Its data source is held weakly.
//
// Point changes may come from any thread. They become visible at the chart's streamData or
// endTransaction, or at once when the chart has no open transaction.
class Series : public std::enable_shared_from_this<Series> {
public:
    virtual ~Series();
    Series(const Series&) = delete;
    Series& operator=(const Series&) = delete;

    SeriesKind kind() const { return m_kind; }

    int tag() const;
    void setTag(int tag);

    void setDataSource(const std::shared_ptr<SeriesDataSource>& dataSource);
    std::shared_ptr<SeriesDataSource> dataSource() const;

    // Line colour, default column colour, or (heat map) unused.
    Brush brush() const;
    void setBrush(const Brush& brush);

    // The name the data source gave at the last reload.
    QString name() const;

    // The chart the series is in, if any.
    std::shared_ptr<Chart> chart() const;

    virtual std::size_t pointCount() const = 0;

    // A handle to point `index`; valid while the index exists (checked at every use).
    Point point(std::size_t index);

protected:
    explicit Series(SeriesKind kind);

    // Tells the chart about a change; call without holding m_mutex.
    void changed();
    void setName(const QString& name);

    mutable std::mutex m_mutex;
    std::uint64_t m_version = 1; // guarded by m_mutex; bumped by every change
    std::uint64_t m_reloads = 0; // guarded by m_mutex; bumped by every full reload

private:
    friend class Chart;
    friend class Point;

    // Asks the data source for the points (on the caller's thread, no kit lock held) and
    // installs them.
    virtual void reload() = 0;
    void markReloaded();
    // What painting needs of the series now: `previous` itself when it shows this series as it
    // still is, else a new copy.
    std::shared_ptr<const detail::SeriesFrame> snapshot(
        const std::shared_ptr<const detail::SeriesFrame>& previous) const;
    virtual void fillFrame(detail::SeriesFrame& frame) const = 0; // m_mutex held

    virtual PointState stateAt(std::size_t index) const = 0;
    virtual bool editState(std::size_t index, const std::function<void(PointState&)>& edit) = 0;
    virtual QString labelAt(std::size_t index) const;
    virtual bool setLabelAt(std::size_t index, const QString& label);
    virtual std::shared_ptr<Tooltip> tooltipAt(std::size_t index) const;
    virtual bool setTooltipAt(std::size_t index, const std::shared_ptr<Tooltip>& tooltip);

    void setChart(const std::weak_ptr<Chart>& chart);

    const SeriesKind m_kind;
    int m_tag = 0;
    std::weak_ptr<SeriesDataSource> m_dataSource;
    Brush m_brush { QColor(Qt::white) };
    QString m_name;
    std::weak_ptr<Chart> m_chart;
};

} // namespace chartkit
