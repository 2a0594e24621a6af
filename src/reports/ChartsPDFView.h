#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class QPainter;
class QTextDocument;

// The print view of a report: one chart image per page, each turned a quarter turn clockwise so
// that a wide chart runs along the long side of a portrait sheet, and drawn as large as fits the
// page's content rectangle without changing its proportions; then the comments, if any, wrapped to
// the content rectangle in the system font over as many pages as they need.
//
// The view's geometry is y-up: one column of sheets stacked upwards, page 1 the top band. Page
// rectangles (contentRectForPage, rectForPage, imageRectForPage) are in those view coordinates;
// drawPage converts to the y-down coordinates of one PDF sheet. As a widget it shows the sheets
// one below the other, page 1 on top.
class ChartsPDFView : public QWidget {
    Q_OBJECT
public:
    // The comments' size in points.
    static constexpr int kCommentsPointSize = 11;

    // `paperSize` in points; `contentRect` the printable area of one sheet, origin at its lower-left
    // corner. Comments that are absent or only white space add no page.
    ChartsPDFView(const QList<QImage>& viewImages, QSizeF paperSize, QRectF contentRect,
        const std::optional<QString>& comments = std::nullopt, QWidget* parent = nullptr);
    ~ChartsPDFView() override;

    const QList<QImage>& rotatedChartImages() const { return m_rotatedChartImages; }
    QSizeF paperSize() const { return m_paperSize; }
    QRectF contentRect() const { return m_contentRect; }
    int chartPageCount() const { return static_cast<int>(m_rotatedChartImages.size()); }
    // The pages after the charts that hold the comments.
    int commentPageCount() const { return m_commentPageCount; }
    int pageCount() const { return chartPageCount() + m_commentPageCount; }
    // The comments' font: the system's, at kCommentsPointSize.
    static QFont commentsFont();
    // (0, 0, paper width, page count × paper height).
    QRectF frame() const;

    // Pages count from 1. Any page has its place in the column, also one outside 1 to pageCount
    // (above or below the sheets), so a print that asks for it gets a rectangle and draws nothing.
    QRectF contentRectForPage(int page) const;
    // The part of the view printed on `page`: its content rectangle.
    QRectF rectForPage(int page) const;
    // First page and number of pages the print takes from rectForPage.
    struct PageRange {
        int location;
        int length;
    };
    PageRange knowsPageRange() const { return { 1, pageCount() }; }
    // Where page `page`'s image is drawn, aspect kept; none for a page without an image (a comments
    // page too).
    std::optional<QRectF> imageRectForPage(int page) const;

    // Draws page `page` on a sheet of paperSize points whose painter is y-down with its origin at the
    // sheet's top-left corner.
    void drawPage(QPainter& painter, int page) const;

    // The image turned by `degrees` about its centre, positive angles counter-clockwise as on a y-up
    // page; the sides are swapped, which fits multiples of 90 degrees only.
    static QImage imageRotatedByDegrees(const QImage& image, double degrees);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Draws comments page `commentPage` (from 1) into `sheetRect`, the content rectangle on the sheet.
    void drawComments(QPainter& painter, int commentPage, const QRectF& sheetRect) const;

    QList<QImage> m_rotatedChartImages;
    QSizeF m_paperSize;
    QRectF m_contentRect;
    // Laid out in pages of the content rectangle's size; none without comments.
    std::unique_ptr<QTextDocument> m_comments;
    int m_commentPageCount = 0;
};
