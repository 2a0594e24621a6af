/*
 * Checks the MHzText conversions between hertz and megahertz text in both directions.
 * frequencyText prints an unsigned hertz count as megahertz, with at least one decimal and never
 * an exponent. frequencyFromText and hertzOfFileFrequency turn typed text or a file's double into
 * exact whole hertz, or nullopt. numberFromText reads any number that fills the whole text, and
 * megahertzText prints a signed double. Each case table is walked with its input streamed into the
 * failure message.
 */
#include "settings/MHzText.h"

#include <gtest/gtest.h>
#include <limits>
#include <utility>

namespace {

TEST(MHzText, FrequencyFieldTextIsPlainShortestMegahertz)
{
    // Example: 1'234'567'890'123'456'789 Hz is 1234567890123.456789 MHz, which prints as
    // 1234567890123.46 at fifteen significant digits.
    const std::pair<std::uint64_t, const char*> cases[] = {
        { 88'000'000, "88.0" },
        { 88'500'000, "88.5" },
        { 88'012'345, "88.012345" },
        { 0, "0.0" },
        { 1, "0.000001" },
        { 2'700'000'000, "2700.0" },
        { 433'920'000, "433.92" },
        { 100'000'001, "100.000001" },
        { 868'000'000, "868.0" },
        // Fifteen significant digits, no more: the binary remainder of the quotient is not shown.
        { 1'000'000'000'000'001, "1000000000.0" },
        { 1'234'567'890'123'456'789, "1234567890123.46" },
        { 18'446'744'073'709'551'615ULL, "18446744073709.6" },
        // Never an exponent, however large.
        { 100'000'000'000'000'000, "100000000000.0" },
    };
    for (const auto& [hz, text] : cases)
        EXPECT_EQ(MHzText::frequencyText(hz), QString::fromLatin1(text)) << hz;
}

TEST(MHzText, TypedMegahertzBecomeExactHertz)
{
    // Results are truncated, not rounded: 0.0000001 MHz is 0.1 Hz and gives 0. The text must be
    // the whole number, in ASCII and not negative, and 1e400 is refused rather than clamped.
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
        EXPECT_EQ(MHzText::frequencyFromText(QString::fromLatin1(text)), hz) << text;
    // Fullwidth digits are refused.
    EXPECT_EQ(MHzText::frequencyFromText(QStringLiteral("８８")), std::nullopt);
}

TEST(MHzText, NumbersReadWholeTextOnly)
{
    EXPECT_EQ(MHzText::numberFromText(QStringLiteral("-50.7")), -50.7);
    EXPECT_EQ(MHzText::numberFromText(QStringLiteral("-0.5")), -0.5);
    // Unlike frequencyFromText, out-of-range values are not refused here: underflow reads as 0.0
    // and overflow as a signed infinity.
    EXPECT_EQ(MHzText::numberFromText(QStringLiteral("1e-400")), 0.0);
    EXPECT_EQ(MHzText::numberFromText(QStringLiteral("-1e400")), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(MHzText::numberFromText(QStringLiteral("0.") + QString(400, '0') + QStringLiteral("1")), 0.0);
    EXPECT_EQ(MHzText::numberFromText(QStringLiteral("-")), std::nullopt);
    EXPECT_EQ(MHzText::numberFromText(QStringLiteral("-50 dBm")), std::nullopt);
}

TEST(MHzText, FileFrequenciesBecomeExactHertz)
{
    // 1.9e13 MHz is 1.9e19 Hz, above the roughly 1.8447e19 Hz an unsigned 64-bit count can hold,
    // so it gives nullopt.
    const std::pair<double, std::optional<std::uint64_t>> cases[] = {
        { 16.002, 16'002'000 },
        { 433.92, 433'920'000 },
        { 0.0, 0 },
        { -0.5, std::nullopt },
        { std::numeric_limits<double>::quiet_NaN(), std::nullopt },
        { 1.9e13, std::nullopt },
    };
    for (const auto& [mhz, hz] : cases)
        EXPECT_EQ(MHzText::hertzOfFileFrequency(mhz), hz) << mhz;
    // The sign is kept for negative values, but negative zero prints as 0.0. 0.1 + 0.2, which as a
    // double is not exactly 0.3, still prints as 0.3. Tiny values are written out in full.
    const std::pair<double, const char*> texts[] = {
        { 433.0, "433.0" },
        { 434.5, "434.5" },
        { 0.58, "0.58" },
        { 0.0, "0.0" },
        { -0.0, "0.0" },
        { 0.000001, "0.000001" },
        { -12.5, "-12.5" },
        { 0.1 + 0.2, "0.3" },
        { 1e-20, "0.00000000000000000001" },
    };
    for (const auto& [mhz, text] : texts)
        EXPECT_EQ(MHzText::megahertzText(mhz), QString::fromLatin1(text)) << mhz;
}

} // namespace
