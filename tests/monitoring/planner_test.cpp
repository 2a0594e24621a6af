/*
 * Checks the scan-range planners for monitored frequencies and bands, along with the limit checks
 * they rely on, against several analyzer descriptions. Each planner takes stored slots, which may
 * be empty, plus optional analyzer limits. It returns the valid items, an optional range in hertz
 * and an optional refusal alert. Table cases trace the 3 MHz margin around the items, clamping to
 * the analyzer's bounds, span limits, and saturation near the largest 64-bit value.
 * MonitoredLimits is tested on its own to show that comparisons come before subtractions and that
 * unreadable text counts as 0 Hz.
 */
#include "monitoring/MonBandsPlanner.h"
#include "monitoring/MonFreqsPlanner.h"
#include "monitoring/MonitoredLimits.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr std::uint64_t MHz = 1'000'000;
// This is the largest hertz value; written in megahertz it is "18446744073709.551615", the form
// the overflow cases below use.
constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();

// 15 MHz to 2.7 GHz, spans of 2 to 600 MHz.
const RFEProperties demo = RFEProperties::demo();
// An analyzer that reaches below the 3 MHz margin.
const RFEProperties lowAnalyzer(1 * MHz, 100 * MHz, 2 * MHz, 50 * MHz, 112);
const RFEProperties fromZero(0, 100 * MHz, 2 * MHz, 50 * MHz, 112);
const RFEProperties fromSubStep(300'000, 100 * MHz, 2 * MHz, 50 * MHz, 112);
// A maximum span hardly above the 6 MHz of the two margins.
const RFEProperties narrowSpan(15 * MHz, 2700 * MHz, 2 * MHz, 7 * MHz, 112);
// Bounds from 0 to the top of the range, with a minimum span of 0, so every check here depends
// only on the arithmetic and never on the limits.
const RFEProperties everything(0, top, 0, top, 112);

std::optional<MonitoredFrequency> on(const char* mhz, const char* id = "1")
{
    return MonitoredFrequency(true, QString::fromLatin1(id), QString::fromLatin1(mhz), QString());
}

std::optional<MonitoredFrequency> off(const char* mhz)
{
    return MonitoredFrequency(false, QStringLiteral("1"), QString::fromLatin1(mhz), QString());
}

struct FreqCase {
    const char* name;
    std::optional<RFEProperties> limits;
    std::vector<std::optional<MonitoredFrequency>> stored;
    // Expected range in hertz (start, stop), or the refusal.
    std::uint64_t startHz;
    std::uint64_t stopHz;
    // When a refusal is expected, startHz and stopHz are ignored and only kept is compared,
    // because the valid items are still counted for a refused plan.
    std::optional<MonitoredAlert> refusal;
    std::size_t kept;
};

TEST(MonFreqsPlanner, PlansTheRangeOrRefusesTheStart)
{
    const MonitoredAlert noFrequencies { QStringLiteral("No Frequencies to Monitor"),
        QStringLiteral("Please enter and enable one or more frequencies between 15 and 2700 MHz.") };
    const auto spanAlert
        = [](const char* spread, const char* minimum = "2.0", const char* maximum = "600.0") {
              return MonitoredAlert { QStringLiteral("Invalid Frequency Span"),
                  QStringLiteral(
                      "The span between the smallest enabled monitored frequency and the largest enabled "
                      "monitored frequency is %1 MHz. The current radio module supports spans between "
                      "%2 and %3 MHz.")
                      .arg(QLatin1String(spread), QLatin1String(minimum), QLatin1String(maximum)) };
          };
    // Worked margin: items at 100 and 110 MHz give 97 to 113 MHz, 3 MHz on each side. At 16 MHz
    // the start would be 13 MHz, so it is raised to 15. At 2699 MHz the stop would be 2702 MHz, so
    // it falls to 2700. For 100 and 698 MHz the result 100 to 700 MHz is exactly the 600 MHz
    // maximum span. 600.5, 0.58 and 0.0 MHz fall outside 2 to 600 and are refused. With
    // narrowSpan, 104 MHz gives 100 to 107 MHz, exactly its 7 MHz maximum. At the top the stop
    // saturates instead of wrapping past the largest value.
    const FreqCase cases[] = {
        { "two close frequencies", demo, { on("100"), on("110") }, 97 * MHz, 113 * MHz, {}, 2 },
        { "start rises to the minimum", demo, { on("16"), on("30") }, 15 * MHz, 33 * MHz, {}, 2 },
        { "stop falls to the maximum", demo, { on("2690"), on("2699") }, 2687 * MHz, 2700 * MHz, {}, 2 },
        { "lowest exactly at the minimum", demo, { on("15"), on("20") }, 15 * MHz, 23 * MHz, {}, 2 },
        // The start stops at the lowest item instead of rising above it (it would reach 101 MHz).
        { "spread close to the maximum span", demo, { on("100"), on("698") }, 100 * MHz, 700 * MHz, {}, 2 },
        { "spread of exactly the maximum span", demo, { on("100"), on("700") }, 100 * MHz, 700 * MHz, {}, 2 },
        { "spread 0.5 MHz above the maximum span", demo, { on("100"), on("700.5") }, 0, 0, spanAlert("600.5"),
            2 },
        { "spread below the minimum span", demo, { on("433.92"), on("434.5") }, 0, 0, spanAlert("0.58"), 2 },
        { "a single frequency", demo, { on("433.92") }, 0, 0, spanAlert("0.0"), 1 },
        { "order in the list does not matter", demo, { on("110"), off("5000"), on("100") }, 97 * MHz,
            113 * MHz, {}, 2 },
        { "disabled, outside and unreadable items are skipped", demo,
            { off("100"), on("14.999999"), on("2700.000001"), on("abc"), on("-100"), std::nullopt, on("200"),
                on("205") },
            197 * MHz, 208 * MHz, {}, 2 },
        { "nothing enabled", demo, { off("100"), off("110") }, 0, 0, noFrequencies, 0 },
        { "everything outside", demo, { on("10"), on("3000") }, 0, 0, noFrequencies, 0 },
        { "no limits yet", std::nullopt, { on("100"), on("110") }, 0, 0,
            MonitoredAlert { QStringLiteral("No Frequencies to Monitor"), QString() }, 0 },
        // Below 3 MHz the start begins at 0 Hz and climbs to the analyzer's minimum.
        { "lowest item under the margin", lowAnalyzer, { on("1.5"), on("10") }, 1 * MHz, 13 * MHz, {}, 2 },
        { "analyzer from 0 Hz", fromZero, { on("0.2"), on("2.5") }, 0, 5'500'000, {}, 2 },
        // The first step from 0 Hz would pass the lowest item; it stops on it.
        { "step clamped to the lowest item", fromSubStep, { on("0.3"), on("5") }, 300'000, 8 * MHz, {}, 2 },
        { "maximum span hardly above the margins", narrowSpan, { on("100"), on("104") }, 100 * MHz, 107 * MHz,
            {}, 2 },
        { "nothing wraps at the top", everything, { on("18446744073700"), on("18446744073709.551615") },
            18'446'744'073'697'000'000ull, top, {}, 2 },
    };
    for (const FreqCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = MonFreqsPlanner::plan(c.stored, c.limits);
        EXPECT_EQ(plan.validItems.size(), c.kept);
        EXPECT_EQ(plan.refusal, c.refusal);
        if (c.refusal) {
            EXPECT_FALSE(plan.range);
            continue;
        }
        ASSERT_TRUE(plan.range);
        EXPECT_EQ(plan.range->startHz, c.startHz);
        EXPECT_EQ(plan.range->stopHz, c.stopHz);
        EXPECT_EQ(plan.range->rbwHz, 250'000u);
        // Every planned range covers its items and is one the analyzer sweeps.
        EXPECT_TRUE(MonitoredLimits::isFrequencyValid(c.limits, plan.range->startHz));
        EXPECT_TRUE(MonitoredLimits::isFrequencyValid(c.limits, plan.range->stopHz));
        EXPECT_TRUE(MonitoredLimits::isSpanValid(c.limits, plan.range->startHz, plan.range->stopHz));
    }
}

TEST(MonFreqsPlanner, KeepsTheItemsThemselvesInSlotOrder)
{
    const auto plan
        = MonFreqsPlanner::plan({ on("110", "4"), off("105"), on("100", "7"), on("9999", "8") }, demo);
    ASSERT_EQ(plan.validItems.size(), 2u);
    EXPECT_EQ(plan.validItems[0], *on("110", "4"));
    EXPECT_EQ(plan.validItems[1], *on("100", "7"));
}

std::optional<MonitoredBand> band(
    const char* start, const char* stop, bool enabled = true, const char* id = "1")
{
    return MonitoredBand(
        enabled, QString::fromLatin1(id), QString::fromLatin1(start), QString::fromLatin1(stop), QString());
}

struct PlannedBandCase {
    const char* name;
    std::optional<RFEProperties> limits;
    std::vector<std::optional<MonitoredBand>> stored;
    std::uint64_t startHz;
    std::uint64_t stopHz;
    std::size_t kept;
};

TEST(MonBandsPlanner, PlansTheRangeOverTheBandsItCanMeasure)
{
    // The 2650 to 2750 MHz band ends past the 2700 MHz maximum and is dropped. Unlike frequencies,
    // a band range is not limited to the maximum span: 97 to 703 MHz and 97 to 2013 MHz both
    // exceed 600 MHz and are still accepted. A band's own width must lie from 2 to 600 MHz
    // inclusive, which is why 100 to 101.999999 and 100 to 700.000001 are skipped.
    const PlannedBandCase cases[] = {
        { "the worked example", demo, { band("16", "20"), band("2690", "2699"), band("2650", "2750") },
            15 * MHz, 2700 * MHz, 2 },
        { "one band", demo, { band("100", "110") }, 97 * MHz, 113 * MHz, 1 },
        // Far wider than the largest span: the link covers it in sub-scans, no alert.
        { "two bands far apart", demo, { band("100", "110"), band("2000", "2010") }, 97 * MHz, 2013 * MHz,
            2 },
        { "band starting at the minimum", demo, { band("15", "20") }, 15 * MHz, 23 * MHz, 1 },
        { "band ending at the maximum", demo, { band("2690", "2700") }, 2687 * MHz, 2700 * MHz, 1 },
        { "width of exactly the minimum span", demo, { band("100", "102") }, 97 * MHz, 105 * MHz, 1 },
        { "width of exactly the maximum span", demo, { band("100", "700") }, 97 * MHz, 703 * MHz, 1 },
        { "zero width, reversed, too narrow, too wide, past the maximum, unreadable, disabled", demo,
            { band("100", "100"), band("110", "100"), band("100", "101.999999"), band("100", "700.000001"),
                band("2690", "2700.000001"), band("abc", "110"), band("-5", "110"), band("300", "310", false),
                std::nullopt, band("400", "410") },
            397 * MHz, 413 * MHz, 1 },
        { "lowest start under the margin", lowAnalyzer, { band("1.5", "5") }, 1 * MHz, 8 * MHz, 1 },
        { "analyzer from 0 Hz", fromZero, { band("1", "5") }, 0, 8 * MHz, 1 },
        { "step clamped to the lowest start", fromSubStep, { band("0.3", "5") }, 300'000, 8 * MHz, 1 },
        { "nothing wraps at the top", everything, { band("18446744073700", "18446744073709.551615") },
            18'446'744'073'697'000'000ull, top, 1 },
    };
    for (const PlannedBandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = MonBandsPlanner::plan(c.stored, c.limits);
        // The band planner refuses only when no band is left or no limits are known, so these
        // cases all expect a plan.
        EXPECT_FALSE(plan.refusal);
        EXPECT_EQ(plan.validItems.size(), c.kept);
        ASSERT_TRUE(plan.range);
        EXPECT_EQ(plan.range->startHz, c.startHz);
        EXPECT_EQ(plan.range->stopHz, c.stopHz);
        EXPECT_EQ(plan.range->rbwHz, 250'000u);
    }
}

TEST(MonBandsPlanner, RefusesAStartWithoutABandItCanMeasure)
{
    // The only enabled band ends at 2750 MHz, beyond the maximum, so nothing is left to measure
    // and the start is refused.
    const auto none = MonBandsPlanner::plan({ band("100", "110", false), band("2650", "2750") }, demo);
    EXPECT_TRUE(none.validItems.empty());
    EXPECT_FALSE(none.range);
    EXPECT_EQ(none.refusal,
        (MonitoredAlert { QStringLiteral("No Bands to Monitor"),
            QStringLiteral("Please enter and enable one or more bands between 15 and 2700 MHz.") }));

    const auto noLimits = MonBandsPlanner::plan({ band("100", "110") }, std::nullopt);
    EXPECT_EQ(noLimits.refusal, (MonitoredAlert { QStringLiteral("No Bands to Monitor"), QString() }));
}

TEST(MonitoredLimits, ChecksCompareBeforeTheySubtract)
{
    // A start above the stop is no span, however the difference would wrap.
    EXPECT_FALSE(MonitoredLimits::isSpanValid(everything, 10, 5));
    // A zero-width span passes here because this analyzer's minimum span is 0, while a band of
    // zero width fails even with these bounds.
    EXPECT_TRUE(MonitoredLimits::isSpanValid(everything, 5, 5));
    EXPECT_FALSE(MonitoredLimits::isBandValid(everything, 10, 5));
    EXPECT_FALSE(MonitoredLimits::isBandValid(everything, 5, 5));
    EXPECT_TRUE(MonitoredLimits::isBandValid(everything, 5, 6));
    // Without limits nothing passes.
    EXPECT_FALSE(MonitoredLimits::isFrequencyValid(std::nullopt, 100 * MHz));
    EXPECT_FALSE(MonitoredLimits::isSpanValid(std::nullopt, 100 * MHz, 110 * MHz));
    // A negative or unrepresentable frequency fails even where 0 Hz is admitted; text that is no
    // number counts as 0 Hz.
    EXPECT_FALSE(MonitoredLimits::isFrequencyTextValid(fromZero, QStringLiteral("-5")));
    // "1e400" does not fit in a double. "18446744073709.551616" is one hertz above the largest
    // 64-bit value. Both fail even though 0 Hz is admitted.
    EXPECT_FALSE(MonitoredLimits::isFrequencyTextValid(fromZero, QStringLiteral("1e400")));
    EXPECT_FALSE(MonitoredLimits::isFrequencyTextValid(everything, QStringLiteral("18446744073709.551616")));
    // Unreadable text is read as 0 Hz, which fromZero admits and demo, starting at 15 MHz, does
    // not.
    EXPECT_TRUE(MonitoredLimits::isFrequencyTextValid(fromZero, QStringLiteral("abc")));
    EXPECT_FALSE(MonitoredLimits::isFrequencyTextValid(demo, QStringLiteral("abc")));
    // Both of demo's bounds, 15 and 2700 MHz, are inclusive.
    EXPECT_TRUE(MonitoredLimits::isFrequencyTextValid(demo, QStringLiteral("15")));
    EXPECT_TRUE(MonitoredLimits::isFrequencyTextValid(demo, QStringLiteral("2700")));
}

} // namespace
