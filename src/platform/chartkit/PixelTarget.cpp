#include "platform/chartkit/PixelTarget.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace chartkit::detail {

std::optional<PixelTarget> PixelTarget::of(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image)
        return std::nullopt;
    auto* image = static_cast<QImage*>(engine->paintDevice());
    const auto format = image->format();
    // A shared image would be copied by bits(), away from the buffer the painter draws on.
    if (!image->isDetached())
        return std::nullopt;
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32
        && format != QImage::Format_ARGB32)
        return std::nullopt;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy())
        || image->devicePixelRatio() != 1.0 || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    PixelTarget target;
    target.image = image;
    target.dx = static_cast<int>(t.dx());
    target.dy = static_cast<int>(t.dy());
    target.clip = image->rect();
    if (painter.hasClipping()) {
        const QRegion region = painter.clipRegion();
        if (region.rectCount() > 1)
            return std::nullopt;
        target.clip &= region.boundingRect().translated(target.dx, target.dy);
    }
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) {
        if (system.rectCount() > 1)
            return std::nullopt;
        target.clip &= system.boundingRect();
    }
    return target;
}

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

} // namespace

void PixelTarget::fillColumns(int x, std::span<const ColumnSpans> layers) const
{
    // The image is written row by row, every layer of a row before the next row, so that the
    // writes run forward through memory. Which columns of a layer cross a row changes only where
    // a span begins or ends: a bit per column, set and cleared at those rows, gives the runs of
    // columns to fill in each row.
    x += dx;
    int count = 0;
    for (const auto& layer : layers)
        if (!layer.colors.empty())
            count = std::max(count, static_cast<int>(std::min(layer.tops.size(), layer.bottoms.size())));
    const int first = std::max(0, clip.left() - x);
    const int end = std::min(count, clip.right() + 1 - x);
    if (first >= end || clip.isEmpty())
        return;
    const int width = end - first;
    const int words = (width + 63) / 64;
    const int rowsFrom = clip.top(), rows = clip.height();

    struct Layer {
        std::vector<std::uint64_t> bits; // columns crossing the current row
        std::vector<int> firstEvent; // per row + 1: where its columns (begin or end) are listed
        std::vector<int> events; // column, or ~column where a span ends
        int active = 0;
        bool uniform = false;
        QRgb color = 0;
        const QRgb* colors = nullptr; // per column, from column `first`
    };
    std::vector<Layer> state;
    state.reserve(layers.size());
    int top = rowsFrom + rows, bottom = rowsFrom;
    for (const auto& spans : layers) {
        const int n = std::min(end, static_cast<int>(std::min(spans.tops.size(), spans.bottoms.size())));
        if (spans.colors.empty() || n <= first)
            continue;
        Layer layer;
        layer.uniform = spans.colors.size() < static_cast<std::size_t>(n);
        layer.color = spans.colors[0];
        layer.colors = layer.uniform ? nullptr : spans.colors.data() + first;
        layer.bits.assign(static_cast<std::size_t>(words), 0);
        layer.firstEvent.assign(static_cast<std::size_t>(rows) + 2, 0);
        auto rowOf = [&](int k, int& t, int& e) {
            t = std::max(spans.tops[static_cast<std::size_t>(k)] + dy, rowsFrom) - rowsFrom;
            e = std::min(spans.bottoms[static_cast<std::size_t>(k)] + dy, rowsFrom + rows) - rowsFrom;
            return t < e;
        };
        // Counting sort of the events by row.
        int t, e;
        for (int k = first; k < n; ++k)
            if (rowOf(k, t, e)) {
                ++layer.firstEvent[static_cast<std::size_t>(t) + 1];
                ++layer.firstEvent[static_cast<std::size_t>(e) + 1];
                top = std::min(top, t + rowsFrom);
                bottom = std::max(bottom, e + rowsFrom);
            }
        for (int r = 0; r <= rows; ++r)
            layer.firstEvent[static_cast<std::size_t>(r) + 1] += layer.firstEvent[static_cast<std::size_t>(r)];
        layer.events.resize(static_cast<std::size_t>(layer.firstEvent.back()));
        std::vector<int> next(layer.firstEvent.begin(), layer.firstEvent.end() - 1);
        for (int k = first; k < n; ++k)
            if (rowOf(k, t, e)) {
                layer.events[static_cast<std::size_t>(next[static_cast<std::size_t>(t)]++)] = k - first;
                layer.events[static_cast<std::size_t>(next[static_cast<std::size_t>(e)]++)] = ~(k - first);
            }
        state.push_back(std::move(layer));
    }

    const qsizetype stride = image->bytesPerLine();
    uchar* const bits = image->bits();
    for (int y = top; y < bottom; ++y) {
        const int r = y - rowsFrom;
        QRgb* const row = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * stride) + x + first;
        for (Layer& layer : state) {
            for (int i = layer.firstEvent[static_cast<std::size_t>(r)]; i < layer.firstEvent[static_cast<std::size_t>(r) + 1]; ++i) {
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
            if (layer.active == 0)
                continue;
            // Four columns at a time: stored whole where all four cross the row, blended with
            // a mask of those that do elsewhere; none past the end of the columns.
            for (int w = 0; w < words; ++w) {
                std::uint64_t word = layer.bits[static_cast<std::size_t>(w)];
                while (word != 0) {
                    const int shift = __builtin_ctzll(word) & ~3;
                    const unsigned nibble = static_cast<unsigned>(word >> shift) & 0xF;
                    word &= ~(std::uint64_t { 0xF } << shift);
                    const int column = w * 64 + shift;
                    QRgb* const p = row + column;
                    // The rows below are wanted soon, most likely at the same columns: asking for
                    // them now hides the wait for memory.
                    __builtin_prefetch(reinterpret_cast<const uchar*>(p) + 8 * stride, 1);
                    if (column + 4 > width) {
                        for (int j = 0; j < 4; ++j)
                            if (nibble & (1u << j))
                                p[j] = layer.uniform ? layer.color : layer.colors[column + j];
                        continue;
                    }
                    Lanes color = { layer.color, layer.color, layer.color, layer.color };
                    if (!layer.uniform)
                        std::memcpy(&color, layer.colors + column, sizeof color);
                    if (nibble != 0xF) {
                        Lanes pixels;
                        std::memcpy(&pixels, p, sizeof pixels);
                        const Lanes mask = kLaneMasks[nibble];
                        color = (color & mask) | (pixels & ~mask);
                    }
                    std::memcpy(p, &color, sizeof color);
                }
            }
        }
    }
}

} // namespace chartkit::detail
