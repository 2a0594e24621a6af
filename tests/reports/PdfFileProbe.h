#pragma once

#include "reports/ChartsPDFView.h"
#include "reports/ReportPaper.h"

#include <QDir>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

// What poppler's command-line tools read from a PDF file.
namespace pdfprobe {

struct PdfInfo {
    int pages = 0;
    double widthPt = 0;
    double heightPt = 0;
};

inline QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60'000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdfinfo's page count and first page size; none when pdfinfo cannot read the file.
inline std::optional<PdfInfo> pdfInfo(const QString& path)
{
    const QString out = run(QStringLiteral("pdfinfo"), { path });
    const auto pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
                           .match(out);
    const auto size = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
        QRegularExpression::MultilineOption)
                          .match(out);
    if (!pages.hasMatch() || !size.hasMatch())
        return std::nullopt;
    return PdfInfo { pages.captured(1).toInt(), size.captured(1).toDouble(), size.captured(2).toDouble() };
}

// An image placed in a PDF, as pdfimages lists it: its size in pixels, its encoding ("jpeg",
// "image" for flate-compressed pixels, ...) and its pixels per inch on the page.
struct PdfImage {
    int page = 0;
    int width = 0;
    int height = 0;
    QString encoding;
    int xPpi = 0;
    int yPpi = 0;
};

// The pictures of every page (masks left out), in page order.
inline QList<PdfImage> images(const QString& path)
{
    QList<PdfImage> found;
    const QStringList lines = run(QStringLiteral("pdfimages"), { QStringLiteral("-list"), path }).split(u'\n');
    for (const QString& line : lines) {
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.size() < 14 || f[2] != QLatin1String("image"))
            continue;
        found.append({ f[0].toInt(), f[3].toInt(), f[4].toInt(), f[8], f[12].toInt(), f[13].toInt() });
    }
    return found;
}

// The text pdftotext reads on page `page` (from 1).
inline QString pageText(const QString& path, int page)
{
    const QString number = QString::number(page);
    return run(QStringLiteral("pdftotext"),
        { QStringLiteral("-f"), number, QStringLiteral("-l"), number, QStringLiteral("-enc"), QStringLiteral("UTF-8"),
            path, QStringLiteral("-") });
}

// A text without its white space: wrapping a line only adds white space.
inline QString withoutWhiteSpace(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    return text;
}

// A word pdftotext finds on a page: its box in points, y downwards from the sheet's top.
struct PdfWord {
    QRectF box;
    QString text;
};

inline QList<PdfWord> pageWords(const QString& path, int page)
{
    const QString number = QString::number(page);
    const QString html = run(QStringLiteral("pdftotext"),
        { QStringLiteral("-bbox"), QStringLiteral("-f"), number, QStringLiteral("-l"), number, QStringLiteral("-enc"),
            QStringLiteral("UTF-8"), path, QStringLiteral("-") });
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto m = match.next();
        const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        words.append({ box, m.captured(5) });
    }
    return words;
}

// Every page rendered by pdftoppm at `dpi`, in page order; also copied to `keepIn` when given.
inline QList<QImage> renderPages(const QString& path, int dpi, const QString& keepIn = {})
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), path, prefix });
    QList<QImage> pages;
    const QStringList files = QDir(dir.path()).entryList({ QStringLiteral("page*.png") }, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        pages.append(QImage(dir.filePath(file)));
        if (!keepIn.isEmpty())
            QFile::copy(dir.filePath(file), QDir(keepIn).filePath(QFileInfo(path).completeBaseName() + u'-' + file));
    }
    return pages;
}

// A chart, not a flat fill: several colours.
inline bool isAChart(const QImage& image)
{
    QList<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 4; ++y)
        for (int x = 0; x < image.width() && colours.size() < 4; ++x)
            if (const QRgb rgb = image.pixel(x, y) & 0xFFFFFF; !colours.contains(rgb))
                colours.append(rgb);
    return colours.size() >= 4;
}

// The mean colour of `image` over `area` (pixel coordinates), each pixel weighted by how much of it
// lies in the area.
inline std::array<double, 3> meanColour(const QImage& image, const QRectF& area)
{
    std::array<double, 3> sum {};
    double weights = 0;
    const QRectF inside = area.intersected(QRectF(image.rect()));
    for (int y = int(std::floor(inside.top())); y < inside.bottom(); ++y) {
        const double h = std::min<double>(y + 1, inside.bottom()) - std::max<double>(y, inside.top());
        for (int x = int(std::floor(inside.left())); x < inside.right(); ++x) {
            const double weight = h * (std::min<double>(x + 1, inside.right()) - std::max<double>(x, inside.left()));
            const QRgb rgb = image.pixel(x, y);
            sum[0] += weight * qRed(rgb);
            sum[1] += weight * qGreen(rgb);
            sum[2] += weight * qBlue(rgb);
            weights += weight;
        }
    }
    for (double& channel : sum)
        channel = weights > 0 ? channel / weights : 0;
    return sum;
}

// Checks that `sheet`, page `page` of `view` rendered at `pixelsPerPoint`, shows `chart` (the capture
// as taken, before turning) turned a quarter turn clockwise in the page's image rectangle, and is
// white elsewhere. Blocks are compared by their mean colour, so scaling filters and
// image compression do not count; a chart missing, moved, turned the wrong way or left unturned does.
inline void expectSheetShows(const QImage& sheet, const ChartsPDFView& view, int page, const QImage& chart,
    double pixelsPerPoint)
{
    ASSERT_TRUE(isAChart(chart)) << "page " << page << ": the capture itself is blank";
    const auto placed = view.imageRectForPage(page);
    ASSERT_TRUE(placed) << "page " << page;
    // The view is y-up with page 1 the top band; the sheet is y-down.
    const double paperHeight = view.paperSize().height();
    const double bandBottom = paperHeight * (view.pageCount() - page);
    const QRectF onSheet(placed->x() * pixelsPerPoint,
        (paperHeight - (placed->y() - bandBottom) - placed->height()) * pixelsPerPoint,
        placed->width() * pixelsPerPoint, placed->height() * pixelsPerPoint);
    const QImage turned = chart.convertToFormat(QImage::Format_RGB32).transformed(QTransform().rotate(90));

    // Blocks of 32 points, compared by their mean colour and lightness; the image's compression
    // blurs the colour of thin lines more than their lightness.
    constexpr double blockPoints = 32;
    const int columns = std::max(1, int(placed->width() / blockPoints));
    const int rows = std::max(1, int(placed->height() / blockPoints));
    const double toTurnedX = turned.width() / onSheet.width();
    const double toTurnedY = turned.height() / onSheet.height();
    const auto lightness = [](const std::array<double, 3>& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; };
    int wrong = 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const QRectF block(onSheet.x() + onSheet.width() * column / columns,
                onSheet.y() + onSheet.height() * row / rows, onSheet.width() / columns, onSheet.height() / rows);
            const QRectF source((block.x() - onSheet.x()) * toTurnedX, (block.y() - onSheet.y()) * toTurnedY,
                block.width() * toTurnedX, block.height() * toTurnedY);
            const auto shown = meanColour(sheet, block);
            const auto expected = meanColour(turned, source);
            double colour = 0;
            for (int c = 0; c < 3; ++c)
                colour = std::max(colour, std::abs(shown[c] - expected[c]));
            wrong += colour > 48 || std::abs(lightness(shown) - lightness(expected)) > 32;
        }
    EXPECT_EQ(wrong, 0) << "page " << page << ": " << wrong << " of " << rows * columns
                        << " blocks differ from the turned chart";

    // Outside the image, with a pixel for the edge's antialiasing, the sheet is white.
    const QRect inked = onSheet.adjusted(-1.5, -1.5, 1.5, 1.5).toAlignedRect();
    qsizetype stray = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            stray += !inked.contains(x, y) && qGray(sheet.pixel(x, y)) < 240;
    EXPECT_EQ(stray, 0) << "page " << page << ": pixels inked outside the chart's place";
}

// Checks comments pages `first` to `last` of a saved report: together they hold `comments` in order
// and nothing else (white space aside), every word inside the content rectangle of `paper`, at a
// legible size.
inline void expectCommentPages(const QString& path, int first, int last, const QString& comments, const ReportPaper& paper)
{
    QString text;
    for (int page = first; page <= last; ++page) {
        const QString onPage = pageText(path, page);
        EXPECT_FALSE(withoutWhiteSpace(onPage).isEmpty()) << "comments page " << page << " is blank";
        text += onPage;
        const QList<PdfWord> words = pageWords(path, page);
        // The sheet's y runs downwards.
        const QRectF content(paper.contentRect.x(),
            paper.paperSize.height() - paper.contentRect.y() - paper.contentRect.height(), paper.contentRect.width(),
            paper.contentRect.height());
        for (const PdfWord& word : words) {
            EXPECT_TRUE(content.adjusted(-0.5, -0.5, 0.5, 0.5).contains(word.box))
                << "page " << page << ": \"" << word.text.toStdString() << "\" lies outside the content rectangle";
            EXPECT_GE(word.box.height(), 9.0) << "page " << page << ": \"" << word.text.toStdString() << "\"";
        }
    }
    EXPECT_EQ(withoutWhiteSpace(text).toStdString(), withoutWhiteSpace(comments).toStdString());
}

// Checks a saved report: one page for each of `charts` (the captures, in page order) on `paper`
// (pdfinfo gives whole points), each page showing its chart turned and placed as the print view
// places it, then the pages of `comments`, if any. The file and its rendered pages are kept in
// $TARNWELL_REPORT_PNG_DIR when it is set.
inline void expectReport(const QString& path, const QList<QImage>& charts, const ReportPaper& paper,
    const std::optional<QString>& comments = std::nullopt)
{
    const auto info = pdfInfo(path);
    ASSERT_TRUE(info) << path.toStdString();
    const ChartsPDFView view(charts, paper.paperSize, paper.contentRect, comments);
    const int pages = view.pageCount();
    EXPECT_EQ(info->pages, pages);
    EXPECT_NEAR(info->widthPt, paper.paperSize.width(), 1.0);
    EXPECT_NEAR(info->heightPt, paper.paperSize.height(), 1.0);
    const QString keepIn = qEnvironmentVariable("TARNWELL_REPORT_PNG_DIR");
    if (!keepIn.isEmpty())
        QFile::copy(path, QDir(keepIn).filePath(QFileInfo(path).fileName()));
    constexpr int dpi = 72;
    const QList<QImage> rendered = renderPages(path, dpi, keepIn);
    ASSERT_EQ(rendered.size(), pages);
    for (int i = 0; i < view.chartPageCount(); ++i) {
        expectSheetShows(rendered[i], view, i + 1, charts[i], rendered[i].width() / paper.paperSize.width());
        EXPECT_TRUE(withoutWhiteSpace(pageText(path, i + 1)).isEmpty()) << "text on chart page " << i + 1;
    }
    if (view.commentPageCount() > 0)
        expectCommentPages(path, view.chartPageCount() + 1, pages, *comments, paper);
}

} // namespace pdfprobe
