/*
 * Checks how MHzConversion turns megahertz into whole hertz, and how MonitoredFrequency and
 * MonitoredBand build on it. textToHz reads the whole text as an exact decimal and truncates it;
 * valueToHz goes from a double through its shortest decimal. In every case here, both return 0 for
 * text or values that are unreadable, negative, not finite or at least 2^64 Hz, so 0 stands both
 * for zero and for refusal. The items keep their typed strings and derive hertz and a zero-based
 * index from them.
 */
#include "settings/MHzConversion.h"
#include "settings/MonitoredBand.h"
#include "settings/MonitoredFrequency.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// One text input and the hertz textToHz must give for it.
struct TextCase {
    const char* text;
    std::uint64_t hz;
};

TEST(MHzTextToHz, IsTheExactDecimalTruncatedToWholeHertz)
{
    // 1e13 MHz is 1e19 Hz, which fits below 2^64 (about 1.8447e19); 1e14 MHz is 1e20 Hz and does
    // not.
    const TextCase cases[] = {
        // Values a double product gets wrong by 1 Hz.
        TextCase { "1.005", 1'005'000 },
        TextCase { "16.002", 16'002'000 },
        TextCase { "433.92", 433'920'000 },
        TextCase { "868.3", 868'300'000 },
        TextCase { "100", 100'000'000 },
        TextCase { "0.1", 100'000 },
        TextCase { "1e3", 1'000'000'000 },
        TextCase { "2.5E-1", 250'000 },
        TextCase { "+4", 4'000'000 },
        TextCase { ".5", 500'000 },
        TextCase { "5.", 5'000'000 },
        TextCase { "007.25", 7'250'000 },
        // Below a hertz the rest is dropped, not rounded.
        TextCase { "0.0000019", 1 },
        TextCase { "0.0000009", 0 },
        TextCase { "1e-7", 0 },
        // The largest value below 2^64 Hz, and the first one at it.
        TextCase { "18446744073709.551615", 18'446'744'073'709'551'615ull },
        TextCase { "18446744073709.551616", 0 },
        TextCase { "1e400", 0 },
        TextCase { "1e13", 10'000'000'000'000'000'000ull },
        TextCase { "1e14", 0 },
        // Not a number, negative or not finite.
        TextCase { "", 0 },
        TextCase { "433.92 MHz", 0 },
        TextCase { " 433.92", 0 },
        TextCase { "abc", 0 },
        TextCase { "-5", 0 },
        TextCase { "-0.0", 0 },
        TextCase { "inf", 0 },
        TextCase { "nan", 0 },
        TextCase { "1,5", 0 },
        TextCase { ".", 0 },
        TextCase { "1e", 0 },
        TextCase { "1e+", 0 },
        TextCase { "--1", 0 },
        TextCase { "+-1", 0 },
        TextCase { "0x10", 0 },
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(MHzConversion::textToHz(std::string_view(c.text)), c.hz) << c.text;
        // An item built from the same text must give the same hertz on every case, so items and
        // the free function share one rule.
        EXPECT_EQ(MonitoredFrequency(true, "1", QString::fromLatin1(c.text), "").frequencyHz(), c.hz)
            << c.text;
    }
}

TEST(MHzValueToHz, UsesTheShortestDecimalOfTheDouble)
{
    // Truncating a double product can lose a hertz for values such as 1.005; going through the
    // shortest decimal gives 1'005'000 exactly.
    EXPECT_EQ(MHzConversion::valueToHz(433.92), 433'920'000u);
    EXPECT_EQ(MHzConversion::valueToHz(1.005), 1'005'000u);
    EXPECT_EQ(MHzConversion::valueToHz(2700.0), 2'700'000'000u);
    EXPECT_EQ(MHzConversion::valueToHz(1e20), 0u);
    EXPECT_EQ(MHzConversion::valueToHz(-1.0), 0u);
    EXPECT_EQ(MHzConversion::valueToHz(std::numeric_limits<double>::infinity()), 0u);
    EXPECT_EQ(MHzConversion::valueToHz(std::nan("")), 0u);
}

TEST(MHzTextToHz, RejectsTextOutsideAscii)
{
    // The QStringView overload accepts only ASCII: fullwidth digits give 0, while an ASCII view
    // parses.
    EXPECT_EQ(MHzConversion::textToHz(QStringView(u"４３３")), 0u);
    EXPECT_EQ(MHzConversion::textToHz(QStringView(u"433.92")), 433'920'000u);
}

// index() is the ID read as a signed decimal, minus one, with -1 for anything unreadable. Worked:
// "12" gives 11, and "0" gives -1, the same as a failure. "-9223372036854775807" gives the int64
// minimum, while "-9223372036854775808" gives -1, since subtracting one would leave the range.
TEST(MonitoredItemIndex, ReadsTheIdentifierAsASignedDecimal)
{
    const std::pair<const char*, std::int64_t> cases[] = {
        { "1", 0 },
        { "12", 11 },
        { "0", -1 },
        { "-2", -3 },
        { "", -1 },
        { "A3", -1 },
        { "07", 6 },
        { "+4", 3 },
        { " 4", -1 },
        { "4 ", -1 },
        { "1.0", -1 },
        { "+", -1 },
        { "-", -1 },
        { "+-4", -1 },
        { "9223372036854775807", 9223372036854775806 },
        { "9223372036854775808", -1 },
        { "-9223372036854775808", -1 },
        { "-9223372036854775807", std::numeric_limits<std::int64_t>::min() },
    };
    // Frequencies and bands read IDs by the same rule.
    for (const auto& [id, index] : cases) {
        EXPECT_EQ(MonitoredFrequency(false, id, "1", "").index(), index) << id;
        EXPECT_EQ(MonitoredBand(false, id, "1", "2", "").index(), index) << id;
    }
}

TEST(MonitoredFrequency, KeepsWhatWasTyped)
{
    // ID "3" gives index 2 and "868.3" gives 868'300'000 Hz, while the ID, frequency and
    // description stay the strings passed in.
    const MonitoredFrequency item(true, "3", "868.3", "");
    EXPECT_EQ(item.index(), 2);
    EXPECT_EQ(item.frequencyHz(), 868'300'000u);
    EXPECT_TRUE(item.enabled);
    EXPECT_EQ(item.ID, "3");
    EXPECT_EQ(item.frequency, "868.3");
    EXPECT_EQ(item.description, "");
}

TEST(MonitoredBand, DoesNotReorderItsEdges)
{
    const MonitoredBand band(true, "1", "470", "600", "TV");
    EXPECT_EQ(band.startFrequencyHz(), 470'000'000u);
    EXPECT_EQ(band.stopFrequencyHz(), 600'000'000u);
    // Each edge is converted on its own, so a start above the stop is kept as given.
    const MonitoredBand swapped(true, "1", "600", "470", "TV");
    EXPECT_EQ(swapped.startFrequencyHz(), 600'000'000u);
    EXPECT_EQ(swapped.stopFrequencyHz(), 470'000'000u);
}

} // namespace
