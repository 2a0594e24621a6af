#include "reports/ReportPaper.h"
#include "reports/ReportWindowController.h"

#include <array>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Sets an environment variable (or unsets it) for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value)
        : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_saved = qgetenv(name);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_saved)
            qputenv(m_name, *m_saved);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<QByteArray> m_saved;
};

bool isLetter(const ReportPaper& paper)
{
    const QRectF& r = paper.contentRect;
    const std::array actual { paper.paperSize.width(), paper.paperSize.height(), r.x(), r.y(), r.width(), r.height() };
    if (actual == std::array { 612.000935, 792.00121, 72.00011, 72.00011, 468.000715, 648.00099 })
        return true;
    EXPECT_EQ(actual, (std::array { 595.2765, 841.89105, 70.86625, 70.86625, 453.544, 700.15855 }));
    return false;
}

} // namespace

// Letter where the locale name's country code is US or CA, whatever the language and whether or
// not Qt knows the pair; A4 for every other country and for a name that carries no country,
// although Qt would take "en" (and a pair it does not know, such as en_JP) for en_US.
TEST(ReportPaper, ChoosesLetterOrA4ByTheCountryCodeOfTheLocaleName)
{
    const struct {
        const char* name;
        bool letter;
    } cases[] = {
        { "en_US", true }, { "en_CA", true }, { "fr_CA", true }, { "es_US", true }, { "en_US.UTF-8", true },
        { "fr_CA.ISO-8859-1@euro", true }, { "en-CA", true }, { "en-us", true }, { "haw_US", true },
        { "xx_US", true }, { "sr_Latn_US", true }, { "en-Latn-CA", true },
        { "en_GB", false }, { "de_DE", false }, { "de_DE@euro", false }, { "en_JP", false }, { "es_MX", false },
        { "fr_FR", false }, { "xx_YY", false }, { "es_419", false }, { "zh-Hant-TW", false },
        { "en_USA", false }, { "USA", false }, // no two-letter code after a language
        { "en", false }, { "en.UTF-8", false }, { "fr", false }, { "C", false }, { "C.UTF-8", false },
        { "POSIX", false }, { "", false }, { "@US", false }, { ".US", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isLetter(ReportPaper::forLocaleName(QString::fromLatin1(c.name))), c.letter);
    }
}

// The paper follows the environment by the POSIX precedence for the paper category.
TEST(ReportPaper, TheUsersLocaleIsLcAllThenLcPaperThenLang)
{
    const struct {
        const char* all;
        const char* paper;
        const char* lang;
        bool letter;
    } cases[] = {
        { nullptr, nullptr, "en_US.UTF-8", true },
        { nullptr, nullptr, "en", false },
        { nullptr, nullptr, "es_US.UTF-8", true },
        { nullptr, nullptr, "en_JP.UTF-8", false },
        { nullptr, "en_GB.UTF-8", "en_US.UTF-8", false },
        { nullptr, "en_CA.UTF-8", "de_DE.UTF-8", true },
        { "de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", false },
        { nullptr, nullptr, nullptr, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.all ? c.all : "-") << " " << (c.paper ? c.paper : "-") << " "
                                        << (c.lang ? c.lang : "-"));
        const ScopedVariable all("LC_ALL", c.all);
        const ScopedVariable paper("LC_PAPER", c.paper);
        const ScopedVariable lang("LANG", c.lang);
        EXPECT_EQ(isLetter(ReportWindowController::calculatePaperSizeAndContentRect()), c.letter);
    }
}
