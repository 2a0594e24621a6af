#include "platform/chartkit/SpanRows.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace chartkit::detail {

namespace {

using Lanes = std::uint32_t __attribute__((vector_size(16)));
static_assert(sizeof(QRgb) == sizeof(std::uint32_t));

// The row writers read every column's colour: along a noisy line whether a stretch of columns
// has a span is as good as random, and reading costs less than a branch the processor cannot
// predict.

// Writes `width` pixels of a row: each column's colour, or the ground's pixel where the column
// has none (colour 0).
using OverRow = void (*)(QRgb* dst, const QRgb* ground, const QRgb* colors, int width);
// Writes each column's colour where it has one, leaving the rest.
using IntoRow = void (*)(QRgb* dst, const QRgb* colors, int width);
// Writes `width` pixels: each column's colour, or `color` where it has none; without `colors`,
// `color` alone, reading nothing.
using UniformRow = void (*)(QRgb* dst, QRgb color, const QRgb* colors, int width);

// Four columns at a time, with what any x86-64 or other processor has.
inline Lanes select(Lanes colors, Lanes ground)
{
    return colors | (ground & reinterpret_cast<Lanes>(colors == 0));
}

void overRow(QRgb* dst, const QRgb* ground, const QRgb* colors, int width)
{
    int i = 0;
    for (; i + 4 <= width; i += 4) {
        Lanes c, g;
        std::memcpy(&c, colors + i, sizeof c);
        std::memcpy(&g, ground + i, sizeof g);
        const Lanes out = select(c, g);
        std::memcpy(dst + i, &out, sizeof out);
    }
    for (; i < width; ++i)
        dst[i] = colors[i] ? colors[i] : ground[i];
}

void intoRow(QRgb* dst, const QRgb* colors, int width)
{
    overRow(dst, dst, colors, width);
}

void uniformRow(QRgb* dst, QRgb color, const QRgb* colors, int width)
{
    const Lanes fill { color, color, color, color };
    int i = 0;
    for (; i + 4 <= width; i += 4) {
        Lanes out = fill;
        if (colors) {
            std::memcpy(&out, colors + i, sizeof out);
            out = select(out, fill);
        }
        std::memcpy(dst + i, &out, sizeof out);
    }
    for (; i < width; ++i)
        dst[i] = colors && colors[i] ? colors[i] : color;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARNWELL_WIDE_ROWS 1

// Sixteen columns at a time where the processor has 512-bit registers; lanes past the last
// column are never selected, so never read or written. Whole blocks are stored without a mask,
// which some processors store much more slowly.
__attribute__((target("avx512f"))) inline __m512i overLanes(__m512i colors, __m512i ground)
{
    return _mm512_mask_mov_epi32(ground, _mm512_test_epi32_mask(colors, colors), colors);
}

__attribute__((target("avx512f"))) void overRowWide(QRgb* dst, const QRgb* ground, const QRgb* colors, int width)
{
    int i = 0;
    for (; i + 16 <= width; i += 16)
        _mm512_storeu_si512(dst + i, overLanes(_mm512_loadu_si512(colors + i), _mm512_loadu_si512(ground + i)));
    if (i == width)
        return;
    if (width >= 16) {
        // The last sixteen columns again, some of them written already: as they are written the
        // same way, that costs less than a masked store.
        i = width - 16;
        _mm512_storeu_si512(dst + i, overLanes(_mm512_loadu_si512(colors + i), _mm512_loadu_si512(ground + i)));
        return;
    }
    const auto lanes = static_cast<__mmask16>((1u << (width - i)) - 1);
    const __m512i c = _mm512_maskz_loadu_epi32(lanes, colors + i);
    const __m512i g = _mm512_maskz_loadu_epi32(lanes, ground + i);
    _mm512_mask_storeu_epi32(dst + i, lanes, overLanes(c, g));
}

__attribute__((target("avx512f"))) void intoRowWide(QRgb* dst, const QRgb* colors, int width)
{
    overRowWide(dst, dst, colors, width);
}

__attribute__((target("avx512f"))) void uniformRowWide(QRgb* dst, QRgb color, const QRgb* colors, int width)
{
    const __m512i fill = _mm512_set1_epi32(static_cast<int>(color));
    int i = 0;
    if (colors)
        for (; i + 16 <= width; i += 16)
            _mm512_storeu_si512(dst + i, overLanes(_mm512_loadu_si512(colors + i), fill));
    else
        for (; i + 16 <= width; i += 16)
            _mm512_storeu_si512(dst + i, fill);
    if (i == width)
        return;
    if (width >= 16) {
        i = width - 16;
        _mm512_storeu_si512(dst + i, colors ? overLanes(_mm512_loadu_si512(colors + i), fill) : fill);
        return;
    }
    const auto lanes = static_cast<__mmask16>((1u << (width - i)) - 1);
    const __m512i c = colors ? _mm512_maskz_loadu_epi32(lanes, colors + i) : _mm512_setzero_si512();
    _mm512_mask_storeu_epi32(dst + i, lanes, overLanes(c, fill));
}
#endif

std::atomic<bool> wideRowsAllowed { true };

bool wideRows()
{
#ifdef TARNWELL_WIDE_ROWS
    static const bool wide = __builtin_cpu_supports("avx512f");
    return wide && wideRowsAllowed.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

OverRow overWriter()
{
#ifdef TARNWELL_WIDE_ROWS
    if (wideRows())
        return overRowWide;
#endif
    return overRow;
}

UniformRow uniformWriter()
{
#ifdef TARNWELL_WIDE_ROWS
    if (wideRows())
        return uniformRowWide;
#endif
    return uniformRow;
}

IntoRow intoWriter()
{
#ifdef TARNWELL_WIDE_ROWS
    if (wideRows())
        return intoRowWide;
#endif
    return intoRow;
}

} // namespace

void SpanRows::prepare(int x, int dy, const QRect& clip, std::span<const PixelTarget::ColumnSpans> layers)
{
    layers = layers.first(std::min(layers.size(), kMaxLayers));
    int count = 0;
    for (const auto& layer : layers)
        if (!layer.colors.empty())
            count = std::max(count, static_cast<int>(std::min(layer.tops.size(), layer.bottoms.size())));
    const int first = std::max(0, clip.left() - x);
    const int end = std::min(count, clip.right() + 1 - x);
    if (first >= end || clip.isEmpty()) {
        m_sorted = false;
        m_layers.clear();
        m_width = 0;
        m_top = m_bottom = 0;
        return;
    }
    // The layers taken, in order, and whether their spans are those sorted last time.
    auto spansOf = [&](const PixelTarget::ColumnSpans& spans) {
        const int n = std::min(end, static_cast<int>(std::min(spans.tops.size(), spans.bottoms.size())));
        return spans.colors.empty() || n <= first ? std::span<const int>() : spans.tops.subspan(0, static_cast<std::size_t>(n));
    };
    bool same = m_sorted && x == m_placeX && dy == m_placeDy && clip == m_clip && first == m_x - x
        && end - first == m_width;
    std::size_t taken = 0;
    for (const auto& spans : layers) {
        const auto tops = spansOf(spans);
        if (tops.empty())
            continue;
        const auto n = tops.size() - static_cast<std::size_t>(first);
        same = same && taken < m_layers.size() && m_layers[taken].tops.size() == n
            && std::equal(tops.begin() + first, tops.end(), m_layers[taken].tops.begin())
            && std::equal(spans.bottoms.begin() + first, spans.bottoms.begin() + first + static_cast<std::ptrdiff_t>(n),
                m_layers[taken].bottoms.begin());
        ++taken;
    }
    same = same && taken == m_layers.size();
    m_placeX = x;
    m_placeDy = dy;
    m_clip = clip;
    if (!same)
        sort(first, end, dy, layers);
    // The colours are taken anew every pass: they may change while the spans stay.
    std::size_t l = 0;
    for (const auto& spans : layers) {
        const auto tops = spansOf(spans);
        if (tops.empty())
            continue;
        m_layerColor[l] = spans.colors[0];
        m_layerColors[l] = spans.colors.size() < tops.size() ? nullptr : spans.colors.data() + first;
        ++l;
    }
    m_nextRow = m_rowsFrom;
    m_crossing = 0;
    m_crossed.assign(static_cast<std::size_t>(m_width), 0);
    m_colors.assign(static_cast<std::size_t>(m_width), 0);
}

void SpanRows::sort(int first, int end, int dy, std::span<const PixelTarget::ColumnSpans> layers)
{
    m_x = m_placeX + first;
    m_width = end - first;
    m_rowsFrom = m_clip.top();
    m_rows = m_clip.height();
    m_layers.clear();
    int top = m_rowsFrom + m_rows, bottom = m_rowsFrom;
    for (const auto& spans : layers) {
        const int n = std::min(end, static_cast<int>(std::min(spans.tops.size(), spans.bottoms.size())));
        if (spans.colors.empty() || n <= first)
            continue;
        Layer layer;
        layer.tops.assign(spans.tops.begin() + first, spans.tops.begin() + n);
        layer.bottoms.assign(spans.bottoms.begin() + first, spans.bottoms.begin() + n);
        // Counting sort of the columns by the rows their spans begin and end in.
        std::vector<int>& at = layer.firstEvent;
        at.assign(static_cast<std::size_t>(m_rows) + 3, 0);
        auto rowOf = [&](int k, int& t, int& e) {
            t = std::max(layer.tops[static_cast<std::size_t>(k)] + dy, m_rowsFrom) - m_rowsFrom;
            e = std::min(layer.bottoms[static_cast<std::size_t>(k)] + dy, m_rowsFrom + m_rows) - m_rowsFrom;
            return t < e;
        };
        const int columns = n - first;
        int t, e;
        for (int k = 0; k < columns; ++k)
            if (rowOf(k, t, e)) {
                ++at[static_cast<std::size_t>(t) + 2];
                ++at[static_cast<std::size_t>(e) + 2];
                top = std::min(top, t + m_rowsFrom);
                bottom = std::max(bottom, e + m_rowsFrom);
            }
        // at[r + 1] is where row r's columns go while they are placed, and then where row r + 1's
        // begin.
        for (int r = 1; r <= m_rows + 1; ++r)
            at[static_cast<std::size_t>(r) + 1] += at[static_cast<std::size_t>(r)];
        layer.events.resize(static_cast<std::size_t>(at.back()));
        for (int k = 0; k < columns; ++k)
            if (rowOf(k, t, e)) {
                layer.events[static_cast<std::size_t>(at[static_cast<std::size_t>(t) + 1]++)] = k;
                layer.events[static_cast<std::size_t>(at[static_cast<std::size_t>(e) + 1]++)] = k;
            }
        m_layers.push_back(std::move(layer));
    }
    m_top = top;
    m_bottom = std::max(top, bottom);
    m_sorted = true;
}

bool SpanRows::advanceTo(int y)
{
    if (m_layers.empty() || y < m_nextRow || y >= m_rowsFrom + m_rows)
        return false;
    // A span's beginning and end each flip its layer's bit in its column; the topmost layer left
    // gives the column's colour. Without branches on what a column holds: that is as good as
    // random along a noisy line.
    Layers* const crossedAt = m_crossed.data();
    QRgb* const colorAt = m_colors.data();
    int crossing = m_crossing;
    for (std::size_t l = 0; l < m_layers.size(); ++l) {
        const Layer& layer = m_layers[l];
        const auto bit = static_cast<Layers>(1u << l);
        const int* const events = layer.events.data();
        const int from = layer.firstEvent[static_cast<std::size_t>(m_nextRow - m_rowsFrom)];
        const int to = layer.firstEvent[static_cast<std::size_t>(y - m_rowsFrom) + 1];
        for (int i = from; i < to; ++i) {
            const auto k = static_cast<std::size_t>(events[i]);
            const Layers before = crossedAt[k];
            const auto now = static_cast<Layers>(before ^ bit);
            crossedAt[k] = now;
            const int change = (now != 0) - (before != 0);
            crossing += change;
            const auto top = static_cast<std::size_t>(31 - __builtin_clz(now | 1u));
            const QRgb color = m_layerColors[top] ? m_layerColors[top][k] : m_layerColor[top];
            colorAt[k] = now ? color : 0;
        }
    }
    m_crossing = crossing;
    m_nextRow = y + 1;
    return crossing != 0;
}

void SpanRows::apply(int y, QRgb* imageRow)
{
    if (advanceTo(y))
        intoWriter()(imageRow + m_x, m_colors.data(), m_width);
}

void SpanRows::applyOver(int y, const Ground& ground, QRgb* imageRow, int left, int count)
{
    QRgb* const dst = imageRow + left;
    const QRgb* const pixels = ground.row + ground.first;
    const int from = std::clamp(m_x, left, left + count);
    const int to = std::clamp(m_x + m_width, from, left + count);
    const bool spans = advanceTo(y) && from < to;
    // Where the layers' columns lie inside the row (as the composer asks), a row of one colour
    // is filled, the layers written in the same pass, and its few other pixels laid in after.
    if (ground.color && (!spans || (from == m_x && to == m_x + m_width))) {
        const UniformRow fill = uniformWriter();
        if (!spans) {
            fill(dst, *ground.color, nullptr, count);
        } else {
            fill(dst, *ground.color, nullptr, from - left);
            fill(dst + (from - left), *ground.color, m_colors.data(), to - from);
            fill(dst + (to - left), *ground.color, nullptr, left + count - to);
        }
        const auto begin = std::lower_bound(ground.others.begin(), ground.others.end(), ground.first);
        for (auto it = begin; it != ground.others.end() && *it < ground.first + count; ++it) {
            const int x = left + (*it - ground.first);
            if (!spans || x < from || x >= to || m_colors[static_cast<std::size_t>(x - m_x)] == 0)
                dst[x - left] = ground.row[*it];
        }
        return;
    }
    if (!spans) {
        std::memcpy(dst, pixels, static_cast<std::size_t>(count) * sizeof(QRgb));
        return;
    }
    std::memcpy(dst, pixels, static_cast<std::size_t>(from - left) * sizeof(QRgb));
    overWriter()(dst + (from - left), pixels + (from - left), m_colors.data() + (from - m_x), to - from);
    std::memcpy(dst + (to - left), pixels + (to - left), static_cast<std::size_t>(left + count - to) * sizeof(QRgb));
}

void SpanRows::fill(QRgb* dst, QRgb color, int count)
{
    uniformWriter()(dst, color, nullptr, count);
}

void SpanRows::allowWideRows(bool allowed)
{
    wideRowsAllowed.store(allowed, std::memory_order_relaxed);
}

} // namespace chartkit::detail
