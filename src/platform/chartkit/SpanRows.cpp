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

// The lanes of four pixels selected by the bits of a nibble.
constexpr Lanes laneMask(unsigned nibble)
{
    return Lanes { nibble & 1 ? ~0u : 0u, nibble & 2 ? ~0u : 0u, nibble & 4 ? ~0u : 0u, nibble & 8 ? ~0u : 0u };
}
constexpr Lanes kLaneMasks[16] = { laneMask(0), laneMask(1), laneMask(2), laneMask(3), laneMask(4), laneMask(5),
    laneMask(6), laneMask(7), laneMask(8), laneMask(9), laneMask(10), laneMask(11), laneMask(12), laneMask(13),
    laneMask(14), laneMask(15) };

// Up to four layers of one row, in order.
struct RowLayers {
    const std::uint64_t* bits[4]; // a bit per column crossing the row
    const QRgb* perColumn[4]; // a colour per column, or null for `uniform`
    QRgb uniform[4];
};

// A row of N layers over columns 0 .. width - 1 of `row`, every layer of a few columns composed in
// registers and the pixels written once. No branch on which lanes a layer covers: that is as good
// as random along a noisy line, and a wrong guess costs more than composing them all.
using ComposeRow = void (*)(QRgb* row, int words, int width, const RowLayers& layers, qsizetype strideBytes);

// The rows below are wanted soon, most likely at the same columns: asking for them now hides the
// wait for memory.
inline void prefetchBelow(const QRgb* p, qsizetype strideBytes)
{
    __builtin_prefetch(reinterpret_cast<const uchar*>(p) + 8 * strideBytes, 1);
}

// Four columns at a time, with what any x86-64 or other processor has.
template <int N> void composeRow(QRgb* row, int words, int width, const RowLayers& layers, qsizetype strideBytes)
{
    Lanes fill[N];
    for (int l = 0; l < N; ++l)
        fill[l] = Lanes { layers.uniform[l], layers.uniform[l], layers.uniform[l], layers.uniform[l] };
    for (int w = 0; w < words; ++w) {
        std::uint64_t own[N];
        std::uint64_t covered = 0;
        for (int l = 0; l < N; ++l) {
            own[l] = layers.bits[l][w];
            covered |= own[l];
        }
        while (covered != 0) {
            const int shift = __builtin_ctzll(covered) & ~3;
            covered &= ~(std::uint64_t { 0xF } << shift);
            const int column = w * 64 + shift;
            QRgb* const p = row + column;
            prefetchBelow(p, strideBytes);
            if (column + 4 > width) {
                for (int l = 0; l < N; ++l)
                    for (int j = 0; column + j < width; ++j)
                        if ((own[l] >> (shift + j)) & 1)
                            p[j] = layers.perColumn[l] ? layers.perColumn[l][column + j] : layers.uniform[l];
                continue;
            }
            Lanes pixels;
            std::memcpy(&pixels, p, sizeof pixels);
            for (int l = 0; l < N; ++l) {
                const Lanes mask = kLaneMasks[static_cast<unsigned>(own[l] >> shift) & 0xF];
                Lanes color = fill[l];
                if (layers.perColumn[l])
                    std::memcpy(&color, layers.perColumn[l] + column, sizeof color);
                pixels = (color & mask) | (pixels & ~mask);
            }
            std::memcpy(p, &pixels, sizeof pixels);
        }
    }
}

constexpr ComposeRow kPortableRows[4] = { composeRow<1>, composeRow<2>, composeRow<3>, composeRow<4> };

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARNWELL_WIDE_ROWS 1

// Sixteen columns at a time where the processor has 512-bit registers: a column's bits select
// its lane directly, and only the lanes some layer covers are stored, so nothing is read first.
template <int N>
__attribute__((target("avx512f"))) void composeRowWide(
    QRgb* row, int words, int, const RowLayers& layers, qsizetype strideBytes)
{
    __m512i fill[N];
    for (int l = 0; l < N; ++l)
        fill[l] = _mm512_set1_epi32(static_cast<int>(layers.uniform[l]));
    for (int w = 0; w < words; ++w) {
        std::uint64_t own[N];
        std::uint64_t covered = 0;
#pragma GCC unroll 4
        for (int l = 0; l < N; ++l) {
            own[l] = layers.bits[l][w];
            covered |= own[l];
        }
        while (covered != 0) {
            const int shift = __builtin_ctzll(covered) & ~15;
            covered &= ~(std::uint64_t { 0xFFFF } << shift);
            QRgb* const p = row + w * 64 + shift;
            prefetchBelow(p, strideBytes);
            prefetchBelow(p + 15, strideBytes);
            __m512i pixels = _mm512_setzero_si512();
            __mmask16 any = 0;
#pragma GCC unroll 4
            for (int l = 0; l < N; ++l) {
                const auto lanes = static_cast<__mmask16>(own[l] >> shift);
                // Lanes past the last column are never selected, so never read or written.
                const __m512i color = layers.perColumn[l]
                    ? _mm512_maskz_loadu_epi32(lanes, layers.perColumn[l] + w * 64 + shift)
                    : fill[l];
                pixels = _mm512_mask_mov_epi32(pixels, lanes, color);
                any = static_cast<__mmask16>(any | lanes);
            }
            _mm512_mask_storeu_epi32(p, any, pixels);
        }
    }
}

constexpr ComposeRow kWideRows[4] = { composeRowWide<1>, composeRowWide<2>, composeRowWide<3>, composeRowWide<4> };
#endif

std::atomic<bool> wideRowsAllowed { true };

const ComposeRow* rowComposers()
{
#ifdef TARNWELL_WIDE_ROWS
    static const bool wide = __builtin_cpu_supports("avx512f");
    if (wide && wideRowsAllowed.load(std::memory_order_relaxed))
        return kWideRows;
#endif
    return kPortableRows;
}

} // namespace

SpanRows::SpanRows(int x, int dy, const QRect& clip, qsizetype stride, std::span<const PixelTarget::ColumnSpans> layers)
    : m_stride(stride)
{
    int count = 0;
    for (const auto& layer : layers)
        if (!layer.colors.empty())
            count = std::max(count, static_cast<int>(std::min(layer.tops.size(), layer.bottoms.size())));
    const int first = std::max(0, clip.left() - x);
    const int end = std::min(count, clip.right() + 1 - x);
    if (first >= end || clip.isEmpty())
        return;
    m_x = x + first;
    m_width = end - first;
    m_words = (m_width + 63) / 64;
    m_rowsFrom = clip.top();
    m_rows = clip.height();
    m_nextRow = m_rowsFrom;
    m_layers.reserve(layers.size());
    int top = m_rowsFrom + m_rows, bottom = m_rowsFrom;
    for (const auto& spans : layers) {
        const int n = std::min(end, static_cast<int>(std::min(spans.tops.size(), spans.bottoms.size())));
        if (spans.colors.empty() || n <= first)
            continue;
        Layer layer;
        layer.uniform = spans.colors.size() < static_cast<std::size_t>(n);
        layer.color = spans.colors[0];
        layer.colors = layer.uniform ? nullptr : spans.colors.data() + first;
        layer.bits.assign(static_cast<std::size_t>(m_words), 0);
        layer.firstEvent.assign(static_cast<std::size_t>(m_rows) + 2, 0);
        auto rowOf = [&](int k, int& t, int& e) {
            t = std::max(spans.tops[static_cast<std::size_t>(k)] + dy, m_rowsFrom) - m_rowsFrom;
            e = std::min(spans.bottoms[static_cast<std::size_t>(k)] + dy, m_rowsFrom + m_rows) - m_rowsFrom;
            return t < e;
        };
        // Counting sort of the events by row.
        int t, e;
        for (int k = first; k < n; ++k)
            if (rowOf(k, t, e)) {
                ++layer.firstEvent[static_cast<std::size_t>(t) + 1];
                ++layer.firstEvent[static_cast<std::size_t>(e) + 1];
                top = std::min(top, t + m_rowsFrom);
                bottom = std::max(bottom, e + m_rowsFrom);
            }
        for (int r = 0; r <= m_rows; ++r)
            layer.firstEvent[static_cast<std::size_t>(r) + 1] += layer.firstEvent[static_cast<std::size_t>(r)];
        layer.events.resize(static_cast<std::size_t>(layer.firstEvent.back()));
        std::vector<int> next(layer.firstEvent.begin(), layer.firstEvent.end() - 1);
        for (int k = first; k < n; ++k)
            if (rowOf(k, t, e)) {
                layer.events[static_cast<std::size_t>(next[static_cast<std::size_t>(t)]++)] = k - first;
                layer.events[static_cast<std::size_t>(next[static_cast<std::size_t>(e)]++)] = ~(k - first);
            }
        m_layers.push_back(std::move(layer));
    }
    m_top = top;
    m_bottom = std::max(top, bottom);
}

void SpanRows::apply(int y, QRgb* imageRow)
{
    if (m_layers.empty() || y < m_nextRow || y >= m_rowsFrom + m_rows)
        return;
    bool any = false;
    for (Layer& layer : m_layers) {
        const int from = layer.firstEvent[static_cast<std::size_t>(m_nextRow - m_rowsFrom)];
        const int to = layer.firstEvent[static_cast<std::size_t>(y - m_rowsFrom) + 1];
        for (int i = from; i < to; ++i) {
            const int c = layer.events[static_cast<std::size_t>(i)];
            const int k = c < 0 ? ~c : c;
            const std::uint64_t bit = std::uint64_t { 1 } << (k % 64);
            if (c < 0) {
                layer.bits[static_cast<std::size_t>(k / 64)] &= ~bit;
                --layer.active;
            } else {
                layer.bits[static_cast<std::size_t>(k / 64)] |= bit;
                ++layer.active;
            }
        }
        any = any || layer.active != 0;
    }
    m_nextRow = y + 1;
    if (!any)
        return;
    QRgb* const row = imageRow + m_x;
    const ComposeRow* const composers = rowComposers();
    // Layers four at a time, in order, so a later layer still lands over an earlier one.
    for (std::size_t from = 0; from < m_layers.size(); from += 4) {
        RowLayers group {};
        const std::size_t count = std::min<std::size_t>(4, m_layers.size() - from);
        for (std::size_t l = 0; l < count; ++l) {
            const Layer& layer = m_layers[from + l];
            group.bits[l] = layer.bits.data();
            group.perColumn[l] = layer.uniform ? nullptr : layer.colors;
            group.uniform[l] = layer.color;
        }
        composers[count - 1](row, m_words, m_width, group, m_stride);
    }
}

void SpanRows::allowWideRows(bool allowed)
{
    wideRowsAllowed.store(allowed, std::memory_order_relaxed);
}

} // namespace chartkit::detail
