/*
 * Checks how RFEConfiguration parses the analyzer's fixed-width configuration report and how
 * RFEProperties turns the parsed values into scan limits in Hz. Most tests start from kFullReport
 * and overwrite single fields at fixed character positions. The offsets used below follow its
 * layout: a six-character prefix, then comma-separated fields starting at 6, 14, 22, 27, 32, 37,
 * 39, 43, 51, 59, 67, 73 and 78, and a carriage return at 81. A refused report leaves the object's
 * values as they were, while an accepted one may still skip an unreadable optional field.
 */
#include "device/RFEConfiguration.h"
#include "device/RFEProperties.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// start 15,000 kHz, step 0 Hz, top -10, bottom -120, 112 steps, expansion 0, mode 0,
// min 15,000 kHz, max 2,700,000 kHz, span 600,000 kHz, rbw 200 kHz, offset 0, last field 0.
const std::string kFullReport
    = "#C2-F:0015000,0000000,-010,-120,0112,0,000,0015000,2700000,0600000,00200,0000,000\r";

// Sets values no test report carries (7, 77, -7), so a test can tell whether a parse wrote a field
// or left it alone.
RFEConfiguration withSentinels()
{
    RFEConfiguration c;
    c.startMhz = 7;
    c.rbwKhz = 77;
    c.offsetDb = -7;
    c.freqSpectrumSteps = 7;
    return c;
}

} // namespace

TEST(RFEConfiguration, FullReport)
{
    // 82 is 81 characters of prefix and fields plus the closing carriage return; every replace
    // offset in these tests assumes this layout.
    ASSERT_EQ(kFullReport.size(), 82u);
    RFEConfiguration c;
    ASSERT_TRUE(c.processReceivedString(kFullReport));
    EXPECT_EQ(c.startMhz, 15);
    EXPECT_EQ(c.stepMhz, 0);
    EXPECT_EQ(c.amplitudeTopDbm, -10);
    EXPECT_EQ(c.amplitudeBottomDbm, -120);
    EXPECT_EQ(c.freqSpectrumSteps, 112u);
    EXPECT_FALSE(c.isExpansionBoardActive);
    EXPECT_EQ(c.minFreqMhz, 15);
    EXPECT_EQ(c.maxFreqMhz, 2700);
    EXPECT_EQ(c.maxSpanMhz, 600);
    EXPECT_EQ(c.rbwKhz, 200);
    EXPECT_EQ(c.offsetDb, 0);

    // The limits are in Hz: the 15,000 kHz minimum becomes 15,000,000, the 2,700,000 kHz maximum
    // 2,700,000,000 and the 600,000 kHz span 600,000,000.
    const auto limits = RFEProperties::fromConfiguration(c);
    ASSERT_TRUE(limits);
    EXPECT_EQ(*limits, RFEProperties(15000000, 2700000000, 2000000, 600000000, 112));
}

TEST(RFEConfiguration, FieldUnitsAndSigns)
{
    std::string report = kFullReport;
    // The start is sent in kHz and stored in MHz, so 2400123 becomes 2400.123; the step is sent in
    // Hz, so 892857 becomes 0.892857.
    report.replace(6, 7, "2400123"); // kHz
    report.replace(14, 7, "0892857"); // Hz
    report.replace(22, 4, "+005");
    // Only '1' at position 37 sets the expansion flag; the loop below shows that any other
    // character clears it and the report is still accepted.
    report[37] = '1';
    report.replace(73, 4, "-012");
    RFEConfiguration c;
    ASSERT_TRUE(c.processReceivedString(report));
    EXPECT_DOUBLE_EQ(c.startMhz, 2400.123);
    EXPECT_DOUBLE_EQ(c.stepMhz, 0.892857);
    EXPECT_EQ(c.amplitudeTopDbm, 5);
    EXPECT_TRUE(c.isExpansionBoardActive);
    EXPECT_EQ(c.offsetDb, -12);

    for (const char flag : { '0', '2', 'x', ' ' }) {
        report[37] = flag;
        ASSERT_TRUE(c.processReceivedString(report));
        EXPECT_FALSE(c.isExpansionBoardActive) << flag;
    }
}

TEST(RFEConfiguration, OptionalFieldsNeedTheWholeField)
{
    struct Case {
        const char* name;
        std::string text;
        double rbw, offset;
    };
    // The rbw field is characters 67 to 71 and the offset 73 to 76; each is taken only when all
    // its characters are present and numeric, otherwise it keeps its earlier value while the rest
    // of the report is still accepted, as the span check shows.
    const Case cases[] = {
        { "cut after the span", kFullReport.substr(0, 66) + "\r", 77, -7 },
        { "cut inside rbw", kFullReport.substr(0, 70) + "\r", 77, -7 },
        { "rbw whole, offset cut", kFullReport.substr(0, 72) + "00\r", 200, -7 },
        { "rbw unreadable", std::string(kFullReport).replace(67, 5, "2x0.0"), 77, 0 },
        { "offset with a blank", std::string(kFullReport).replace(73, 4, " 001"), 200, -7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RFEConfiguration configuration = withSentinels();
        ASSERT_TRUE(configuration.processReceivedString(c.text));
        EXPECT_EQ(configuration.rbwKhz, c.rbw);
        EXPECT_EQ(configuration.offsetDb, c.offset);
        EXPECT_EQ(configuration.maxSpanMhz, 600);
    }
}

TEST(RFEConfiguration, RejectedReportsChangeNothing)
{
    auto replaced = [](size_t at, const std::string& with) {
        return std::string(kFullReport).replace(at, with.size(), with);
    };
    // A report must reach the end of the span field at character 65, so 65 characters are one
    // short while the 67-character cut above passes. Letters, blanks, infinities, a second point,
    // a bare sign, a fraction in the point count or a sign in the start or point count refuse the
    // whole report, and every sentinel survives.
    const std::pair<const char*, std::string> cases[] = {
        { "59 characters", kFullReport.substr(0, 59) },
        { "65 characters", kFullReport.substr(0, 65) },
        { "other prefix", replaced(0, "#C3-F:") },
        { "letters in the start", replaced(6, "00150x0") },
        { "blank in the maximum", replaced(51, " 700000") },
        { "sign in the start", replaced(6, "-015000") },
        { "sign in the steps", replaced(32, "-112") },
        { "fraction in the steps", replaced(32, "11.2") },
        { "infinite span", replaced(59, "inf0000") },
        { "two points", replaced(43, "0.15.00") },
        { "bare sign in the top", replaced(22, "-   ") },
        { "empty", "" },
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        RFEConfiguration c = withSentinels();
        EXPECT_FALSE(c.processReceivedString(text));
        EXPECT_EQ(c.startMhz, 7);
        EXPECT_EQ(c.freqSpectrumSteps, 7u);
        EXPECT_EQ(c.rbwKhz, 77);
    }
}

TEST(RFEConfiguration, ClearValuesEmptiesEveryField)
{
    RFEConfiguration c;
    ASSERT_TRUE(c.processReceivedString(kFullReport));
    c.rfeGenPowerOn = true;
    // clearValues also resets values a report does not set, here rfeGenPowerOn.
    c.clearValues();
    EXPECT_EQ(c.startMhz, 0);
    EXPECT_EQ(c.freqSpectrumSteps, 0u);
    EXPECT_EQ(c.maxFreqMhz, 0);
    EXPECT_EQ(c.rbwKhz, 0);
    EXPECT_FALSE(c.rfeGenPowerOn);
}

TEST(RFEProperties, LimitsFromAReport)
{
    std::string report = kFullReport;
    // The minimum field becomes 1,001 kHz, which is 1.001 MHz.
    report.replace(43, 7, "0001001");
    RFEConfiguration c;
    ASSERT_TRUE(c.processReceivedString(report));
    EXPECT_DOUBLE_EQ(c.minFreqMhz, 1.001);
    // 1.001 × 1,000,000 lies just below 1,001,000 in double precision; the fraction is dropped.
    EXPECT_EQ(RFEProperties::fromConfiguration(c)->minimumFrequencyHz, 1000999u);
    // demo() gives the same limits that kFullReport yields.
    EXPECT_EQ(RFEProperties::demo(), RFEProperties(15000000, 2700000000, 2000000, 600000000, 112));
}

TEST(RFEProperties, UnusableLimitsAreRefused)
{
    struct Case {
        const char* name;
        double minMhz, maxMhz, spanMhz;
        uint64_t points;
        bool usable;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Usable limits need 1 to 246 points, a minimum that is non-negative and strictly below a
    // finite maximum, and a positive span. The last case's 1e14 MHz is 1e20 Hz, beyond the roughly
    // 1.8e19 a uint64_t holds. 246 points plus the '$', type byte, count byte and carriage return
    // of a sweep packet make 250 bytes.
    const Case cases[] = {
        { "ordinary", 15, 2700, 600, 112, true },
        { "largest packet", 15, 2700, 600, 246, true },
        { "too many points", 15, 2700, 600, 247, false },
        { "no points", 15, 2700, 600, 0, false },
        { "minimum equals maximum", 100, 100, 600, 112, false },
        { "minimum above maximum", 2700, 15, 600, 112, false },
        { "no span", 15, 2700, 0, 112, false },
        { "negative minimum", -1, 2700, 600, 112, false },
        { "infinite maximum", 15, inf, 600, 112, false },
        { "not a number", 15, 2700, std::nan(""), 112, false },
        { "beyond 64 bits", 15, 1e14, 600, 112, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RFEConfiguration configuration;
        configuration.minFreqMhz = c.minMhz;
        configuration.maxFreqMhz = c.maxMhz;
        configuration.maxSpanMhz = c.spanMhz;
        configuration.freqSpectrumSteps = c.points;
        EXPECT_EQ(RFEProperties::fromConfiguration(configuration).has_value(), c.usable);
    }
}
