#include "reports/ChartsPDFView.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>
#include <QTransform>

namespace {

// An image's size in points (its device pixel ratio taken into account).
QSizeF pointSize(const QImage& image)
{
    return image.deviceIndependentSize();
}

} // namespace

ChartsPDFView::ChartsPDFView(const QList<QImage>& viewImages, QSizeF paperSize, QRectF contentRect,
    const std::optional<QString>& comments, QWidget* parent)
    : QWidget(parent)
    , m_paperSize(paperSize)
    , m_contentRect(contentRect)
{
    m_rotatedChartImages.reserve(viewImages.size());
    for (const QImage& image : viewImages)
        m_rotatedChartImages.append(imageRotatedByDegrees(image, 270));
    if (comments && !comments->trimmed().isEmpty() && !contentRect.isEmpty()) {
        m_comments = std::make_unique<QTextDocument>();
        m_comments->setDocumentMargin(0);
        m_comments->setDefaultFont(commentsFont());
        QTextOption option = m_comments->defaultTextOption();
        // A word longer than a line is broken rather than run off the page.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_comments->setDefaultTextOption(option);
        m_comments->setPlainText(*comments);
        // The layout moves a line that would cross a page's end to the next page.
        m_comments->setPageSize(contentRect.size());
        m_commentPageCount = m_comments->pageCount();
    }
    setFixedSize(frame().size().toSize());
}

ChartsPDFView::~ChartsPDFView() = default;

QFont ChartsPDFView::commentsFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // The view's unit is the point, on paper as on screen.
    font.setPixelSize(kCommentsPointSize);
    // No ligatures where the script does not need them: the PDF's text is then the comments'
    // own letters ("fi", not one "ﬁ"), which a search or a copy finds.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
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
    if (page < 1 || page > chartPageCount())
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
    if (page < 1 || page > pageCount())
        return;
    // The page's band starts at this height of the y-up view; the sheet's y runs downwards from
    // the band's top.
    const double bandBottom = m_paperSize.height() * (pageCount() - page);
    const auto toSheet = [&](const QRectF& r) {
        return QRectF(r.x(), m_paperSize.height() - (r.y() - bandBottom) - r.height(), r.width(), r.height());
    };
    if (page > chartPageCount()) {
        drawComments(painter, page - chartPageCount(), toSheet(rectForPage(page)));
        return;
    }
    const auto target = imageRectForPage(page);
    if (!target)
        return;
    painter.save();
    painter.setClipRect(toSheet(rectForPage(page)));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Charts are line art and text: kept exact in the PDF, not as JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(toSheet(*target), m_rotatedChartImages.at(page - 1));
    painter.restore();
}

void ChartsPDFView::drawComments(QPainter& painter, int commentPage, const QRectF& sheetRect) const
{
    const QSizeF size = m_comments->pageSize();
    const QRectF onPage(QPointF(0, (commentPage - 1) * size.height()), size);
    painter.save();
    painter.setClipRect(sheetRect);
    painter.translate(sheetRect.topLeft() - onPage.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    // The layout draws every line that touches the clip, also one that starts where this page
    // ends, or ends where it starts; hidden by the page's clip, its text would still be in the
    // PDF twice. A line is far taller than this margin.
    context.clip = onPage.adjusted(0, 0.5, 0, -0.5);
    // Black on the white sheet, whatever the application's palette.
    context.palette.setColor(QPalette::Text, Qt::black);
    m_comments->documentLayout()->draw(&painter, context);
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
