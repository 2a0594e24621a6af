/*
 * Renders a chart view's chart afresh into an opaque white image whose pixel size is the requested
 * size in points times a scale of at least kMinimumScale.
 */
#include "reports/ChartCapture.h"

#include "platform/chartkit/Chart.h"
#include "platform/chartkit/ChartView.h"
#include "platform/dispatch/ThreadChecks.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

QImage ChartCapture::capture(const chartkit::ChartView& view, QSize size)
{
    ASSERT_MAIN_THREAD();
    if (size.isEmpty())
        return {};
    // For example, 300×200 points at screen ratio 1 use scale 2, giving 600×400 pixels; at ratio
    // 2.5 they give 750×500.
    const double scale = std::max(kMinimumScale, view.devicePixelRatioF());
    const QSize pixels(static_cast<int>(std::ceil(size.width() * scale)), static_cast<int>(std::ceil(size.height() * scale)));
    // A side above 32767 pixels returns a null image instead of allocating one.
    if (pixels.width() > 32767 || pixels.height() > 32767)
        return {};
    // Opaque: a page image without an alpha channel needs no mask in the PDF.
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // With this ratio the painter works in points, so rendering into the rectangle of `size`
    // covers every pixel.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.chart()->render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

QImage ChartCapture::capture(const chartkit::ChartView& view)
{
    return capture(view, view.size());
}
