#include "reports/ChartsPDFView.h"
#include "reports/ReportPaper.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage solid(int width, int height, QColor colour = Qt::blue)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

void expectRect(const QRectF& actual, double x, double y, double w, double h)
{
    EXPECT_DOUBLE_EQ(actual.x(), x);
    EXPECT_DOUBLE_EQ(actual.y(), y);
    EXPECT_DOUBLE_EQ(actual.width(), w);
    EXPECT_DOUBLE_EQ(actual.height(), h);
}

} // namespace

TEST(ChartsPDFView, StacksPagesUpwardsWithPageOneOnTop)
{
    const ReportPaper a4 = ReportPaper::a4();
    const ChartsPDFView view({ solid(10, 10), solid(10, 10) }, a4.paperSize, a4.contentRect);
    EXPECT_EQ(view.pageCount(), 2);
    expectRect(view.frame(), 0, 0, 595.2765, 2 * 841.89105);
    EXPECT_EQ(view.knowsPageRange().location, 1);
    EXPECT_EQ(view.knowsPageRange().length, 2);
    expectRect(view.rectForPage(1), 70.86625, 912.7573, 453.544, 700.15855);
    expectRect(view.rectForPage(2), 70.86625, 70.86625, 453.544, 700.15855);

    const ChartsPDFView empty({}, a4.paperSize, a4.contentRect);
    EXPECT_EQ(empty.pageCount(), 0);
    EXPECT_EQ(empty.frame().height(), 0.0);
    EXPECT_EQ(empty.knowsPageRange().length, 0);
}

// A page outside 1 to n still has its place in the column of sheets: above page 1 or below the
// last, a sheet's height further per page. It has no image.
TEST(ChartsPDFView, PagesOutsideTheRangeHaveTheirPlaceAboveOrBelowTheSheets)
{
    const ReportPaper a4 = ReportPaper::a4();
    const ChartsPDFView view({ solid(10, 10), solid(10, 10) }, a4.paperSize, a4.contentRect);
    const ChartsPDFView empty({}, a4.paperSize, a4.contentRect);
    const double h = 841.89105;
    const struct {
        const ChartsPDFView* view;
        int page;
        double y;
    } cases[] = {
        { &view, 0, 2 * h + 70.86625 },
        { &view, -1, 3 * h + 70.86625 },
        { &view, 3, -h + 70.86625 },
        { &empty, 1, -h + 70.86625 },
        { &empty, 0, 70.86625 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view->pageCount() << " pages, page " << c.page);
        expectRect(c.view->contentRectForPage(c.page), 70.86625, c.y, 453.544, 700.15855);
        expectRect(c.view->rectForPage(c.page), 70.86625, c.y, 453.544, 700.15855);
        EXPECT_FALSE(c.view->imageRectForPage(c.page));
    }
}

// Each chart is turned to portrait and drawn as large as its page's content rectangle allows.
TEST(ChartsPDFView, DrawsEachTurnedChartAsLargeAsItsPageAllows)
{
    const ReportPaper a4 = ReportPaper::a4();
    struct Case {
        QSize chart;
        int pages;
        int page;
        double x, y, w, h;
    };
    const Case cases[] = {
        // Relatively taller than the content: full height, centred across the sheet.
        { { 1000, 600 }, 1, 1, 87.590685, 70.86625, 420.09513, 700.15855 },
        // Relatively wider: full width, centred up and down on its own sheet.
        { { 600, 500 }, 1, 1, 70.86625, 148.819125, 453.544, 544.2528 },
        { { 600, 500 }, 2, 1, 70.86625, 990.710175, 453.544, 544.2528 },
        { { 600, 500 }, 2, 2, 70.86625, 148.819125, 453.544, 544.2528 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chart.width() << "x" << c.chart.height() << " page " << c.page);
        QList<QImage> images;
        for (int i = 0; i < c.pages; ++i)
            images.append(solid(c.chart.width(), c.chart.height()));
        const ChartsPDFView view(images, a4.paperSize, a4.contentRect);
        EXPECT_EQ(view.rotatedChartImages().at(c.page - 1).size(), c.chart.transposed());
        const auto r = view.imageRectForPage(c.page);
        ASSERT_TRUE(r);
        EXPECT_NEAR(r->x(), c.x, 1e-9);
        EXPECT_NEAR(r->y(), c.y, 1e-9);
        EXPECT_NEAR(r->width(), c.w, 1e-9);
        EXPECT_NEAR(r->height(), c.h, 1e-9);
    }
    // The content rectangle's own proportions fill it exactly.
    const ChartsPDFView exact({ solid(700, 453) }, QSizeF(600, 800), QRectF(50, 50, 453, 700));
    expectRect(*exact.imageRectForPage(1), 50, 50, 453, 700);
}

// Qt's y runs downwards: a quarter turn clockwise puts the chart's top edge along the right edge.
TEST(ChartsPDFView, TurnsAQuarterTurnClockwise)
{
    QImage chart = solid(40, 20, Qt::white);
    for (int x = 0; x < 40; ++x)
        chart.setPixelColor(x, 0, Qt::red); // top edge
    chart.setPixelColor(0, 19, Qt::green); // bottom-left corner
    const QImage turned = ChartsPDFView::imageRotatedByDegrees(chart, 270);
    ASSERT_EQ(turned.size(), QSize(20, 40));
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(turned.pixelColor(19, y), QColor(Qt::red)) << y;
    EXPECT_EQ(turned.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(turned.pixelColor(0, 39), QColor(Qt::white));
    // 90 degrees turns the other way: the top edge along the left edge.
    EXPECT_EQ(ChartsPDFView::imageRotatedByDegrees(chart, 90).pixelColor(0, 5), QColor(Qt::red));
}

// A page is drawn on its own sheet, converted from the y-up page to the y-down sheet: with a
// content rectangle nearer the bottom, the chart lands near the sheet's bottom edge.
TEST(ChartsPDFView, DrawsAPageOnItsSheetFromTheBottomUp)
{
    const ChartsPDFView view({ solid(100, 200, Qt::red), solid(100, 200, Qt::blue) }, QSizeF(300, 400),
        QRectF(10, 20, 200, 100));
    for (int page = 1; page <= 2; ++page) {
        QImage sheet(300, 400, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        view.drawPage(painter, page);
        painter.end();
        // The turned 200 × 100 image fills the content rectangle, y 280 to 380 on the sheet.
        const QColor expected = page == 1 ? QColor(Qt::red) : QColor(Qt::blue);
        EXPECT_EQ(sheet.pixelColor(110, 330), expected) << page;
        EXPECT_EQ(sheet.pixelColor(110, 275), QColor(Qt::white)) << page;
        EXPECT_EQ(sheet.pixelColor(110, 385), QColor(Qt::white)) << page;
        EXPECT_EQ(sheet.pixelColor(110, 70), QColor(Qt::white)) << page;
    }
}

// Comments follow the charts on pages of their own, wrapped to the content rectangle and flowing
// over as many pages as they need; absent, empty or blank comments add no page.
TEST(ChartsPDFView, CommentsFollowTheChartsOnPagesOfTheirOwn)
{
    const ReportPaper a4 = ReportPaper::a4();
    const QList<QImage> charts { solid(10, 10), solid(10, 10) };
    for (const std::optional<QString>& none : { std::optional<QString>(), std::optional(QString()),
             std::optional(QStringLiteral(" \n\t\n ")) }) {
        const ChartsPDFView view(charts, a4.paperSize, a4.contentRect, none);
        EXPECT_EQ(view.commentPageCount(), 0);
        EXPECT_EQ(view.pageCount(), 2);
    }

    const ChartsPDFView note(charts, a4.paperSize, a4.contentRect, QStringLiteral("Antenna on the roof."));
    EXPECT_EQ(note.commentPageCount(), 1);
    EXPECT_EQ(note.pageCount(), 3);
    EXPECT_EQ(note.knowsPageRange().length, 3);
    expectRect(note.frame(), 0, 0, 595.2765, 3 * 841.89105);
    // The charts move up one sheet; the comments take the bottom one, and it has no image.
    expectRect(note.rectForPage(1), 70.86625, 2 * 841.89105 + 70.86625, 453.544, 700.15855);
    expectRect(note.rectForPage(3), 70.86625, 70.86625, 453.544, 700.15855);
    EXPECT_TRUE(note.imageRectForPage(2));
    EXPECT_FALSE(note.imageRectForPage(3));

    // A long text: many short lines, and one line of a thousand characters without a space.
    QString text;
    for (int line = 1; line <= 150; ++line)
        text += QStringLiteral("Line %1 of the site notes\n").arg(line);
    text += QString(1000, u'x');
    const ChartsPDFView longNotes({}, a4.paperSize, a4.contentRect, text);
    EXPECT_GE(longNotes.commentPageCount(), 3);
    EXPECT_EQ(longNotes.pageCount(), longNotes.commentPageCount());
    // Every comments page draws text, all of it inside the content rectangle (y 70.9 to 771 on
    // the y-down sheet).
    for (int page = 1; page <= longNotes.pageCount(); ++page) {
        QImage sheet(596, 842, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        longNotes.drawPage(painter, page);
        painter.end();
        QRect inked;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                if (qGray(sheet.pixel(x, y)) < 200)
                    inked |= QRect(x, y, 1, 1);
        EXPECT_FALSE(inked.isEmpty()) << page;
        EXPECT_TRUE(QRect(70, 70, 455, 702).contains(inked)) << page;
    }
}
