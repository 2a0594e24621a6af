#include "reports/ReportPaper.h"
#include "reports/ReportWindowController.h"

#include <QLocale>
#include <array>
#include <gtest/gtest.h>

// Letter where the locale's country, named in its own language, is "United States" or "Canada".
TEST(ReportPaper, ChoosesLetterOrA4ByTheLocalesCountry)
{
    const struct {
        const char* locale;
        bool letter;
    } cases[] = {
        { "en_US", true }, { "en_CA", true }, { "fr_CA", true }, { "en_GB", false }, { "de_DE", false },
        { "es_US", false }, // "Estados Unidos"
        { "C", false }, // no country
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const ReportPaper paper = ReportPaper::forLocale(QLocale(QString::fromLatin1(c.locale)));
        const std::array<double, 6> expected = c.letter
            ? std::array { 612.000935, 792.00121, 72.00011, 72.00011, 468.000715, 648.00099 }
            : std::array { 595.2765, 841.89105, 70.86625, 70.86625, 453.544, 700.15855 };
        const QRectF& r = paper.contentRect;
        const std::array actual { paper.paperSize.width(), paper.paperSize.height(), r.x(), r.y(), r.width(),
            r.height() };
        EXPECT_EQ(actual, expected);
    }
    const ReportPaper system = ReportWindowController::calculatePaperSizeAndContentRect();
    EXPECT_EQ(system.paperSize, ReportPaper::forLocale(QLocale::system()).paperSize);
}
