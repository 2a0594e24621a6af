/*
 * Tests the controller's static text helpers and the default-range lookup that depends on them.
 * frequencyText turns hertz into megahertz text and frequencyFromText turns typed megahertz back
 * into exact hertz. numberFromText reads a plain number, and defaultStartStopKey builds a key from
 * an analyzer's range and a locale. storedDefaultRange looks that key up in a property-list file,
 * trying the locale spelling first and then the point spelling. The fixture writes each body to
 * its own numbered file in a temporary directory, so no two cases share a file.
 */
#include "spectrum/SpectrumAnalysisController.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using C = SpectrumAnalysisController;

TEST(SAControllerText, FrequencyFieldTextIsPlainShortestMegahertz)
{
    // Each case expects the shortest text with at least one fraction digit: 433,920,000 Hz gives
    // 433.92 with trailing zeros dropped, and whole megahertz keep ".0".
    const std::pair<std::uint64_t, const char*> cases[] = {
        { 88'000'000, "88.0" },
        { 88'500'000, "88.5" },
        { 88'012'345, "88.012345" },
        { 0, "0.0" },
        { 1, "0.000001" },
        { 2'700'000'000, "2700.0" },
        { 433'920'000, "433.92" },
        // Never an exponent, however large.
        { 100'000'000'000'000'000, "100000000000.0" },
    };
    for (const auto& [hz, text] : cases)
        EXPECT_EQ(C::frequencyText(hz), QString::fromLatin1(text)) << hz;
}

TEST(SAControllerText, TypedMegahertzBecomeExactHertz)
{
    // The parse must be exact decimal arithmetic. 0.0000001 MHz is 0.1 Hz and truncates to 0,
    // 2^64−1 Hz is the largest accepted value, and anything that overflows, is negative, or has
    // stray characters or spaces gives nullopt.
    const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
        { "16.002", 16'002'000 }, // a double product gives 16,001,999
        { "2400", 2'400'000'000 },
        { "88.0000005", 88'000'000 }, // the half hertz is dropped
        { "433.92", 433'920'000 },
        { "1e3", 1'000'000'000 },
        { "+5", 5'000'000 },
        { "0", 0 },
        { "0.0000001", 0 },
        { "18446744073709.551615", 18'446'744'073'709'551'615ULL },
        { "18446744073709.551616", std::nullopt }, // 2^64 Hz
        { "1e400", std::nullopt },
        { "-5", std::nullopt },
        { "", std::nullopt },
        { "abc", std::nullopt },
        { "12abc", std::nullopt },
        { " 5", std::nullopt },
        { "5 ", std::nullopt },
        { "1,5", std::nullopt },
        { "inf", std::nullopt },
        { "nan", std::nullopt },
        { ".", std::nullopt },
        { "1e", std::nullopt },
    };
    for (const auto& [text, hz] : cases)
        EXPECT_EQ(C::frequencyFromText(QString::fromLatin1(text)), hz) << text;
    // Fullwidth digits are rejected, so only ASCII digits count.
    EXPECT_EQ(C::frequencyFromText(QStringLiteral("８８")), std::nullopt);
}

TEST(SAControllerText, NumbersReadWholeTextOnly)
{
    EXPECT_EQ(C::numberFromText(QStringLiteral("-50.7")), -50.7);
    EXPECT_EQ(C::numberFromText(QStringLiteral("-0.5")), -0.5);
    // Unlike frequencyFromText, out-of-range input is not rejected: underflow becomes zero and
    // overflow becomes an infinity.
    EXPECT_EQ(C::numberFromText(QStringLiteral("1e-400")), 0.0);
    EXPECT_EQ(C::numberFromText(QStringLiteral("-1e400")), -std::numeric_limits<double>::infinity());
    // 0 followed by 400 zeros and then a 1 is far below the smallest double, so it reads as 0.
    EXPECT_EQ(C::numberFromText(QStringLiteral("0.") + QString(400, '0') + QStringLiteral("1")), 0.0);
    EXPECT_EQ(C::numberFromText(QStringLiteral("-")), std::nullopt);
    EXPECT_EQ(C::numberFromText(QStringLiteral("-50 dBm")), std::nullopt);
}

TEST(SAControllerText, DefaultRangeKeyFollowsTheLocaleWithTwoFractionDigitsRoundedHalfEven)
{
    const QLocale c = QLocale::c();
    const QLocale german(QLocale::German, QLocale::Germany);
    auto key = [](std::uint64_t minHz, std::uint64_t maxHz, const QLocale& locale) {
        // Only the minimum and maximum hertz vary; the other analyzer properties stay fixed.
        return C::defaultStartStopKey(RFEProperties(minHz, maxHz, 2'000'000, 600'000'000, 112), locale);
    };
    EXPECT_EQ(C::defaultStartStopKey(RFEProperties::demo(), c), "15_2700");
    EXPECT_EQ(key(240'000'000, 960'000'000, c), "240_960");
    EXPECT_EQ(key(240'000, 960'000'000, c), "0.24_960");
    EXPECT_EQ(key(240'000, 960'000'000, german), "0,24_960");
    EXPECT_EQ(key(50'000, 960'000'000, c), "0.05_960");
    EXPECT_EQ(key(500'000, 6'100'000'000, german), "0,5_6100"); // no grouping in 6100
    // 0.125 MHz rounds down to 0.12 and 0.135 MHz rounds up to 0.14, because a half goes to the
    // even digit.
    EXPECT_EQ(key(125'000, 135'000, c), "0.12_0.14"); // halves go to the even digit
    // 0.125001 is above the half, so it gives 0.13. 2700.005 rounds to the even 2700.00, and the
    // trailing zeros are then dropped.
    EXPECT_EQ(key(125'001, 2'700'005'000, c), "0.13_2700");
    // 4,999 Hz is 0.004999 MHz, which rounds to "0". 2,700,015,000 Hz is 2700.015, whose half goes
    // up to the even 2700.02.
    EXPECT_EQ(key(4'999, 2'700'015'000, c), "0_2700.02");
}

class SAControllerDefaultRange : public ::testing::Test {
protected:
    // The counter gives each call a new file name. A failed open is only an expectation, so the
    // path is still returned. QFile closes on destruction, so the contents are written before the
    // lookup reads them.
    QString file(const QByteArray& contents)
    {
        const QString path = dir.filePath(QStringLiteral("ranges%1.plist").arg(++count));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
        return path;
    }
    // Wraps a body in the XML declaration and the plist root element.
    static QByteArray plist(const QByteArray& body)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body
            + "\n</plist>\n";
    }

    QTemporaryDir dir;
    int count = 0;
    // This range gives the key "0.24_960" in the C locale and "0,24_960" in German.
    const RFEProperties low { 240'000, 960'000'000, 2'000'000, 600'000'000, 112 };
};

TEST_F(SAControllerDefaultRange, BundledRangesCoverTheDemoAnalyzer)
{
    // In the bundled resource, the demo analyzer's key maps to 470–700 MHz.
    const auto range = C::storedDefaultRange(
        QStringLiteral(":/DefaultStartStop.plist"), RFEProperties::demo(), QLocale::c());
    ASSERT_TRUE(range);
    EXPECT_EQ(*range, std::make_pair(std::uint64_t { 470'000'000 }, std::uint64_t { 700'000'000 }));
}

TEST_F(SAControllerDefaultRange, LocaleSpellingFirstThenThePointSpelling)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QString both
        = file(plist("<dict><key>0,24_960</key><array><integer>1000000</integer><integer>"
                     "3000000</integer></array><key>0.24_960</key><array><integer>5000000</integer>"
                     "<integer>7000000</integer></array></dict>"));
    // With both spellings present, the German locale takes the comma key's values.
    EXPECT_EQ(C::storedDefaultRange(both, low, german),
        std::make_pair(std::uint64_t { 1'000'000 }, std::uint64_t { 3'000'000 }));
    const QString pointOnly = file(plist("<dict><key>0.24_960</key><array><integer>5000000</"
                                         "integer><integer>7000000</integer></array></dict>"));
    EXPECT_EQ(C::storedDefaultRange(pointOnly, low, german),
        std::make_pair(std::uint64_t { 5'000'000 }, std::uint64_t { 7'000'000 }));
    const QString commaOnly = file(plist("<dict><key>0,24_960</key><array><integer>5000000</"
                                         "integer><integer>7000000</integer></array></dict>"));
    // The C locale never tries the comma spelling, so this file yields no range.
    EXPECT_EQ(C::storedDefaultRange(commaOnly, low, QLocale::c()), std::nullopt);
}

TEST_F(SAControllerDefaultRange, AnyOtherLayoutLeavesNoRange)
{
    // Each body fails one rule: the root is not a dictionary, the value is not an array, there are
    // fewer than two elements, an element is not a number, a value is negative, or the key is for
    // another range.
    const char* bodies[] = {
        "<array><string>0.24_960</string></array>",
        "<dict><key>0.24_960</key><integer>5</integer></dict>",
        "<dict><key>0.24_960</key><array><integer>5000000</integer></array></dict>",
        "<dict><key>0.24_960</key><array><string>5</string><integer>7000000</integer></array></dict>",
        "<dict><key>0.24_960</key><array><integer>-5</integer><integer>7000000</integer></array></dict>",
        "<dict><key>1_960</key><array><integer>5000000</integer><integer>7000000</integer></array></dict>",
    };
    for (const char* body : bodies)
        EXPECT_EQ(C::storedDefaultRange(file(plist(body)), low, QLocale::c()), std::nullopt) << body;
    EXPECT_EQ(C::storedDefaultRange(file("not a property list"), low, QLocale::c()), std::nullopt);
    EXPECT_EQ(C::storedDefaultRange(dir.filePath("missing.plist"), low, QLocale::c()), std::nullopt);
    // Reals count as numbers, three elements are fine.
    const QString reals
        = file(plist("<dict><key>0.24_960</key><array><real>5000000.0</real><real>7000000.9</real>"
                     "<integer>1</integer></array></dict>"));
    // Reals are truncated (7,000,000.9 becomes 7,000,000), and any element after the second is
    // ignored.
    EXPECT_EQ(C::storedDefaultRange(reals, low, QLocale::c()),
        std::make_pair(std::uint64_t { 5'000'000 }, std::uint64_t { 7'000'000 }));
}

} // namespace
