/*
 * Decides whether a painter's pixels can be written directly, and does that writing. of accepts
 * only a raster engine on an unshared 32-bit image with a whole-pixel translation, device pixel
 * ratio 1, full opacity and source-over. The painter clip and the system clip may each be at most
 * one rectangle. It returns the image, the offset and the writable device rectangle, and
 * fillColumns then writes column spans through SpanRows.
 */
#include "platform/chartkit/PixelTarget.h"

#include "platform/chartkit/SpanRows.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <cmath>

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
    // Any scale, rotation or fractional shift would put the spans off the pixel grid; a
    // translation of 0.5, for example, is refused.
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
        // The painter's clip is in logical coordinates, so it is shifted by the device offset
        // before it is intersected with the image rectangle.
        target.clip &= region.boundingRect().translated(target.dx, target.dy);
    }
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) {
        if (system.rectCount() > 1)
            return std::nullopt;
        // The system clip is intersected as it stands, without the offset.
        target.clip &= system.boundingRect();
    }
    return target;
}

void PixelTarget::fillColumns(int x, std::span<const ColumnSpans> layers) const
{
    // The image is written row by row, every layer of a row before the next row, so that the
    // writes run forward through memory.
    uchar* const bits = image->bits();
    // Steps through the layers kMaxLayers at a time, so batches holding later layers are written
    // after earlier ones and stay on top.
    for (std::size_t first = 0; first < layers.size(); first += SpanRows::kMaxLayers) {
        SpanRows rows(x + dx, dy, clip, layers.subspan(first));
        for (int y = rows.top(); y < rows.bottom(); ++y)
            rows.apply(y, reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * image->bytesPerLine()));
    }
}

void PixelTarget::allowWideRows(bool allowed)
{
    SpanRows::allowWideRows(allowed);
}

} // namespace chartkit::detail
