#pragma once

#include "platform/chartkit/PointData.h"
#include "platform/chartkit/PointStore.h"
#include "platform/chartkit/Series.h"

#include <optional>
#include <span>
#include <vector>

namespace chartkit {

// Common base of line, column and bubble series: a list of points with states, labels and
// tooltips. The bulk operations take the kit's lock once for the whole range; indices beyond
// the points are ignored.
class PointSeries : public Series {
public:
    std::size_t pointCount() const override;

    // Value copies of every point (state, label, tooltip), in order.
    std::vector<PointData> points() const;
    std::vector<PointState> states() const;
    // States first .. first + count - 1 (fewer at the end of the series).
    std::vector<PointState> states(std::size_t first, std::size_t count) const;

    void setStates(std::size_t first, std::span<const PointState> states);
    void setYValues(std::size_t first, std::span<const double> ys);
    void setBrushes(std::size_t first, std::span<const std::optional<Brush>> brushes);

protected:
    explicit PointSeries(SeriesKind kind);

private:
    void reload() override;
    void fillFrame(detail::SeriesFrame& frame) const override;
    PointState stateAt(std::size_t index) const override;
    bool editState(std::size_t index, const std::function<void(PointState&)>& edit) override;
    QString labelAt(std::size_t index) const override;
    bool setLabelAt(std::size_t index, const QString& label) override;
    std::shared_ptr<Tooltip> tooltipAt(std::size_t index) const override;
    bool setTooltipAt(std::size_t index, const std::shared_ptr<Tooltip>& tooltip) override;
    virtual void fillStyle(detail::SeriesFrame& frame) const = 0; // m_mutex held

    detail::PointStore m_store;
};

} // namespace chartkit
