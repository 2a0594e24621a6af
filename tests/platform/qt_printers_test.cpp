#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

// A red run says which text differed: Qt's text types print as quoted text in every test binary.
TEST(QtPrinters, QtTextPrintsAsQuotedText)
{
    const struct {
        std::string printed;
        std::string expected;
    } cases[] = {
        { testing::PrintToString(QStringLiteral("433.93 MHz, -71 dBm    ")), "\"433.93 MHz, -71 dBm    \"" },
        { testing::PrintToString(QString::fromUtf8("\xCE\x94 51.92 MHz")), "\"\xCE\x94 51.92 MHz\"" },
        { testing::PrintToString(QStringLiteral("say \"OK\"\\\n\tend\x01")), "\"say \\\"OK\\\"\\\\\\n\\tend\\x01\"" },
        { testing::PrintToString(QString()), "\"\"" },
        { testing::PrintToString(QByteArray("ok\x01\xff", 4)), "\"ok\\x01\\xFF\"" },
        { testing::PrintToString(QChar(u'x')), "\"x\"" },
        { testing::PrintToString(QStringList { QStringLiteral("a"), QStringLiteral("b") }), "{ \"a\", \"b\" }" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.printed, c.expected);
}

TEST(QtPrinters, AFailingComparisonNamesBothTexts)
{
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("Live"), QStringLiteral("Max Hold")), "\"Max Hold\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("Live"), QStringLiteral("Max Hold")), "\"Live\"");
    // A C string against a QString, too (GoogleTest would show its address).
    static const char* const startText = "2400.0";
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("2400.1"), startText), "Which is: \"2400.0\"");
}
