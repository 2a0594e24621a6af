/*
 * Implements PointStore's reads and writers over its chunked arrays. An absent value array reads
 * as +0 and an absent brush array reads as no brush. Writers create those arrays, at full size,
 * only when a written point needs them.
 */
#include "platform/chartkit/PointStore.h"

#include <algorithm>

namespace chartkit::detail {

PointStore::PointStore(std::size_t size)
    : m_xs(size, chunkSize)
    , m_ys(size, chunkSize)
{
}

PointState PointStore::state(std::size_t i) const
{
    return PointState(m_xs[i], m_ys[i], m_values.empty() ? 0.0 : m_values[i], brush(i));
}

const std::optional<Brush>& PointStore::brush(std::size_t i) const
{
    // Gives a stable object to return by reference when there is no brush array.
    static const std::optional<Brush> none;
    return m_brushes.empty() ? none : m_brushes[i];
}

std::vector<PointState> PointStore::toVector() const
{
    std::vector<PointState> out;
    out.reserve(size());
    forEach([&](std::size_t, const PointState& s) { out.push_back(s); });
    return out;
}

void PointStore::setState(std::size_t i, const PointState& s)
{
    // Goes through the range assign with one element, so an index past the end is ignored there.
    assign(i, std::span(&s, 1));
}

void PointStore::assign(std::size_t first, std::span<const PointState> states)
{
    assign(first, states.size(), [&](std::size_t k) -> const PointState& { return states[k]; });
}

void PointStore::prepareFor(bool values, bool brushes)
{
    // Created at the full size with default entries, so index i lines up across every array.
    if (values && m_values.empty())
        m_values = ChunkedArray<double>(size(), chunkSize);
    if (brushes && m_brushes.empty())
        m_brushes = ChunkedArray<std::optional<Brush>>(size(), chunkSize);
}

void PointStore::assignY(std::size_t first, std::span<const double> ys)
{
    m_ys.assign(first, ys);
}

void PointStore::assignBrushes(std::size_t first, std::span<const std::optional<Brush>> brushes)
{
    if (first >= size())
        return;
    const std::size_t n = std::min(brushes.size(), size() - first);
    // Writing only empty brushes into an absent array would change nothing it reads, so the array
    // is not created. Example: {nullopt, nullopt} returns here.
    if (m_brushes.empty()
        && std::none_of(brushes.begin(), brushes.begin() + static_cast<std::ptrdiff_t>(n),
            [](const std::optional<Brush>& b) { return b.has_value(); }))
        return;
    prepareFor(false, true);
    // `first(n)` drops the brushes that would land beyond the last point.
    m_brushes.assign(first, brushes.first(n));
}

} // namespace chartkit::detail
