#include "reports/ChartsPDFView.h"

#include <QPainter>
#include <QTransform>

namespace {

// An image's size in points (its device pixel ratio taken into account).
QSizeF pointSize(const QImage& image)
{
    return image.deviceIndependentSize();
}

} // namespace

ChartsPDFView::ChartsPDFView(const QList<QImage>& viewImages, QSizeF paperSize, QRectF contentRect,
    const std::optional<QString>&, QWidget* parent)
    : QWidget(parent)
    , m_paperSize(paperSize)
    , m_contentRect(contentRect)
{
    m_rotatedChartImages.reserve(viewImages.size());
    for (const QImage& image : viewImages)
        m_rotatedChartImages.append(imageRotatedByDegrees(image, 270));
    setFixedSize(frame().size().toSize());
}

void ChartsPDFView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int page = 1; page <= pageCount(); ++page) {
        painter.save();
        painter.translate(0, (page - 1) * m_paperSize.height());
        painter.fillRect(QRectF(QPointF(0, 0), m_paperSize), Qt::white);
        drawPage(painter, page);
        painter.restore();
    }
}

QRectF ChartsPDFView::frame() const
{
    return QRectF(0, 0, m_paperSize.width(), pageCount() * m_paperSize.height());
}

QRectF ChartsPDFView::contentRectForPage(int page) const
{
    return QRectF(m_contentRect.x(), m_paperSize.height() * (pageCount() - page) + m_contentRect.y(),
        m_contentRect.width(), m_contentRect.height());
}

QRectF ChartsPDFView::rectForPage(int page) const
{
    return contentRectForPage(page);
}

std::optional<QRectF> ChartsPDFView::imageRectForPage(int page) const
{
    if (page < 1 || page > pageCount())
        return std::nullopt;
    const QRectF r = contentRectForPage(page);
    const QSizeF size = pointSize(m_rotatedChartImages.at(page - 1));
    if (size.isEmpty() || r.isEmpty())
        return r;
    const double a = size.height() / size.width();
    const double b = r.height() / r.width();
    if (b < a) {
        const double width = r.height() / a;
        return QRectF((m_paperSize.width() - width) / 2, r.y(), width, r.height());
    }
    if (b > a) {
        const double height = a * r.width();
        return QRectF(r.x(), m_paperSize.height() * (pageCount() - page) + (m_paperSize.height() - height) / 2,
            r.width(), height);
    }
    return r;
}

void ChartsPDFView::drawPage(QPainter& painter, int page) const
{
    const auto target = imageRectForPage(page);
    if (!target)
        return;
    // The page's band starts at this height of the y-up view; the sheet's y runs downwards from
    // the band's top.
    const double bandBottom = m_paperSize.height() * (pageCount() - page);
    const auto toSheet = [&](const QRectF& r) {
        return QRectF(r.x(), m_paperSize.height() - (r.y() - bandBottom) - r.height(), r.width(), r.height());
    };
    painter.save();
    painter.setClipRect(toSheet(rectForPage(page)));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Charts are line art and text: kept exact in the PDF, not as JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(toSheet(*target), m_rotatedChartImages.at(page - 1));
    painter.restore();
}

QImage ChartsPDFView::imageRotatedByDegrees(const QImage& image, double degrees)
{
    const QSize pixels = image.size();
    // An opaque image stays opaque, so that a page needs no mask for it.
    QImage rotated(pixels.transposed(),
        image.hasAlphaChannel() || image.isNull() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    rotated.fill(Qt::transparent);
    if (image.isNull())
        return rotated;
    QPainter painter(&rotated);
    const double w = pixels.width();
    const double h = pixels.height();
    // A turn about the new image's centre; Qt's y runs downwards, so a counter-clockwise turn on the
    // y-up page is a negative angle here.
    QTransform turn;
    turn.translate(h / 2, w / 2);
    turn.rotate(-degrees);
    turn.translate(-h / 2, -w / 2);
    painter.setWorldTransform(turn);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(h / 2 - w / 2, w / 2 - h / 2, w, h), image, QRectF(image.rect()));
    painter.end();
    rotated.setDevicePixelRatio(image.devicePixelRatio());
    return rotated;
}
