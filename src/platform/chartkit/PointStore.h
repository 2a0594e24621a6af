#pragma once

#include "platform/chartkit/ChunkedArray.h"
#include "platform/chartkit/PointState.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace chartkit {
class Tooltip;
}

namespace chartkit::detail {

// The points of a line, column or bubble series as parallel arrays in copy-on-write chunks:
// X and Y always (16 bytes a point, what painting reads); values and brushes only once some
// point has one, as most series never do; labels and tooltips (rare) in shared maps replaced
// on change. Copying is cheap. Chunk k of every array holds the same points.
class PointStore {
public:
    static constexpr std::size_t chunkSize = 1024;

    PointStore() = default;
    // `size` points in the default state.
    explicit PointStore(std::size_t size);

    std::size_t size() const { return m_xs.size(); }
    bool empty() const { return m_xs.empty(); }

    const ChunkedArray<double>& xs() const { return m_xs; }
    const ChunkedArray<double>& ys() const { return m_ys; }
    // Empty while no point has a brush of its own.
    const ChunkedArray<std::optional<Brush>>& brushes() const { return m_brushes; }

    PointState state(std::size_t i) const;
    const std::optional<Brush>& brush(std::size_t i) const;
    std::vector<PointState> toVector() const;
    // f(index, state) for every point, in order.
    template <typename F> void forEach(F&& f) const
    {
        for (std::size_t i = 0, n = size(); i < n; ++i)
            f(i, state(i));
    }

    // Writers: indices beyond the points are ignored.
    void setState(std::size_t i, const PointState& state);
    void assign(std::size_t first, std::span<const PointState> states);
    // Points first .. first + count - 1 take stateAt(0), stateAt(1), ...
    template <typename F> void assign(std::size_t first, std::size_t count, F&& stateAt)
    {
        if (first >= size())
            return;
        const std::size_t n = std::min(count, size() - first);
        bool values = false, brushes = false;
        for (std::size_t k = 0; k < n && !(values && brushes); ++k) {
            const PointState& s = stateAt(k);
            values = values || !isDefaultValue(s.value());
            brushes = brushes || s.brush().has_value();
        }
        prepareFor(values, brushes);
        m_xs.fill(first, n, [&](std::size_t k) { return stateAt(k).x(); });
        m_ys.fill(first, n, [&](std::size_t k) { return stateAt(k).y(); });
        if (!m_values.empty())
            m_values.fill(first, n, [&](std::size_t k) { return stateAt(k).value(); });
        if (!m_brushes.empty())
            m_brushes.fill(first, n, [&](std::size_t k) -> const std::optional<Brush>& { return stateAt(k).brush(); });
    }
    void assignY(std::size_t first, std::span<const double> ys);
    void assignBrushes(std::size_t first, std::span<const std::optional<Brush>> brushes);

    std::shared_ptr<const std::map<std::size_t, QString>> labels;
    std::shared_ptr<const std::map<std::size_t, std::shared_ptr<Tooltip>>> tooltips;

private:
    // +0 is what an absent value array reads; -0 and NaN are kept.
    static bool isDefaultValue(double v) { return v == 0.0 && !std::signbit(v); }
    // Makes the value and brush arrays that are asked for and still absent.
    void prepareFor(bool values, bool brushes);

    ChunkedArray<double> m_xs;
    ChunkedArray<double> m_ys;
    ChunkedArray<double> m_values; // empty while every value is +0
    ChunkedArray<std::optional<Brush>> m_brushes;
};

} // namespace chartkit::detail
