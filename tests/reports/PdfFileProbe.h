#pragma once

#include <QDir>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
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

// A chart on the page: a good share of it is not white, in several colours (not a flat fill).
inline bool showsAChart(const QImage& page)
{
    if (page.isNull())
        return false;
    qsizetype inked = 0;
    QList<QRgb> colours;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb rgb = page.pixel(x, y) & 0xFFFFFF;
            if (rgb == 0xFFFFFF)
                continue;
            ++inked;
            if (colours.size() < 16 && !colours.contains(rgb))
                colours.append(rgb);
        }
    return inked > page.width() * page.height() / 5 && colours.size() >= 4;
}

// Checks a saved report: `pages` pages on the system locale's paper (pdfinfo gives whole points),
// each showing a chart. The file and its rendered pages are kept in $TARNWELL_REPORT_PNG_DIR when it is set.
inline void expectReport(const QString& path, int pages, QSizeF paperSize)
{
    const auto info = pdfInfo(path);
    ASSERT_TRUE(info) << path.toStdString();
    EXPECT_EQ(info->pages, pages);
    EXPECT_NEAR(info->widthPt, paperSize.width(), 1.0);
    EXPECT_NEAR(info->heightPt, paperSize.height(), 1.0);
    const QString keepIn = qEnvironmentVariable("TARNWELL_REPORT_PNG_DIR");
    if (!keepIn.isEmpty())
        QFile::copy(path, QDir(keepIn).filePath(QFileInfo(path).fileName()));
    const QList<QImage> rendered = renderPages(path, 30, keepIn);
    ASSERT_EQ(rendered.size(), pages);
    for (int i = 0; i < pages; ++i)
        EXPECT_TRUE(showsAChart(rendered[i])) << "page " << i + 1;
}

} // namespace pdfprobe
