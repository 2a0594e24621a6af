/*
 * Checks the sub-scan planner against worked requests. The tests cover how many sub-scans a range
 * needs, the step and sub-scan size chosen, where the chart stops, and how start and stop pairs
 * cycle. They also check that frequency limits clip the bounds and that the step reduction's
 * closed form matches its 1-Hz loop. Degenerate requests must still give a bounded plan. The last
 * test builds a scan record from each plan's figures and checks that its sub-scans fill it
 * completely.
 */
#include "device/ScanProperties.h"
#include "device/SubscanningProperties.h"
#include "support/DeviceTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One request (range, resolution, span limit, points per sweep, frequency limits) followed by the
// figures its plan must give: sub-scan count, step, sub-scan size, actual end, total steps and
// chart stop.
struct PlanCase {
    const char* name;
    uint64_t start, stop, rbw, maxSpan, steps, minFreq, maxFreq;
    uint64_t subscans, step, size, actualEnd, totalSteps, chartStop;
};

SubscanningProperties plan(const PlanCase& c)
{
    return SubscanningProperties(c.start, c.stop, c.rbw, c.maxSpan, c.steps, c.minFreq, c.maxFreq);
}

} // namespace

TEST(SubscanningProperties, WorkedPlans)
{
    // In the first row, 250 kHz × 113 gives 28.25 MHz per sub-scan. Eight of them make the actual
    // end 100 + 8 × 28.25 = 326 MHz and give 8 × 113 = 904 steps, while the chart still stops at
    // 300 MHz. In the second row, the step 752212 × 113 = 84999956 stays under the 85 MHz span.
    // The capped row stops at 500 sub-scans: 15 MHz + 500 × 2.825 MHz = 1427.5 MHz. A zero
    // resolution divides the range by 112, e.g. 100 MHz / 112 = 892857, as one sub-scan with no
    // total steps.
    const PlanCase cases[] = {
        { "100-300 MHz at 250 kHz", 100 * kMHz, 300 * kMHz, 250000, 300 * kMHz, 112, 0, 10000 * kMHz, 8,
            250000, 28250000, 326 * kMHz, 904, 300 * kMHz },
        { "100-600 MHz at 1 MHz, 85 MHz span", 100 * kMHz, 600 * kMHz, 1 * kMHz, 85 * kMHz, 112, 0,
            10000 * kMHz, 6, 752212, 84999956, 100 * kMHz + 6 * 84999956ULL, 6 * 84999956ULL / 752212,
            600 * kMHz },
        { "2400-2402 MHz at 250 kHz", 2400 * kMHz, 2402 * kMHz, 250000, 300 * kMHz, 112, 0, 10000 * kMHz, 1,
            17857, 2 * kMHz, 2402 * kMHz, 112, 2402 * kMHz },
        { "15-2700 MHz at 25 kHz, capped", 15 * kMHz, 2700 * kMHz, 25000, 300 * kMHz, 112, 0, 10000 * kMHz,
            500, 25000, 2825000, 1427500000, 1412500000 / 25000, 1427500000 },
        { "2400-2500 MHz at the analyzer's spacing", 2400 * kMHz, 2500 * kMHz, 0, 300 * kMHz, 112, 0,
            10000 * kMHz, 1, 892857, 100 * kMHz, 2500 * kMHz, 0, 2500 * kMHz },
        { "100-500 MHz at the analyzer's spacing beyond the span limit", 100 * kMHz, 500 * kMHz, 0,
            300 * kMHz, 112, 0, 100000 * kMHz, 1, 3571428, 400 * kMHz, 500 * kMHz, 0, 500 * kMHz },
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SubscanningProperties p = plan(c);
        EXPECT_EQ(p.requiredSubscans(), c.subscans);
        EXPECT_EQ(p.stepSizeHz(), c.step);
        EXPECT_EQ(p.subscanSizeHz(), c.size);
        EXPECT_EQ(p.scanEndHzActual(), c.actualEnd);
        // The desired end stays the requested stop even when the actual end lies past it.
        EXPECT_EQ(p.scanEndHzDesired(), c.stop);
        EXPECT_EQ(p.totalSteps(), c.totalSteps);
        EXPECT_EQ(p.chartStopHz(), c.chartStop);
        // Points per sub-scan is the requested step count as given, 112 in every row.
        EXPECT_EQ(p.pointsPerSubscan(), static_cast<int64_t>(c.steps));
        EXPECT_EQ(p.subscanStartsHz()[0], c.start);
    }
}

TEST(SubscanningProperties, SubscansAbutAndCycle)
{
    SubscanningProperties p(100 * kMHz, 300 * kMHz, 250000, 300 * kMHz, 112, 0, 10000 * kMHz);
    // The starts are 100 MHz plus multiples of 28.25 MHz, so each sub-scan ends exactly where the
    // next begins.
    const uint64_t starts[]
        = { 100000000, 128250000, 156500000, 184750000, 213000000, 241250000, 269500000, 297750000 };
    EXPECT_EQ(p.getFirstStartStop(), std::make_pair(starts[0], starts[0] + 28250000));
    EXPECT_DOUBLE_EQ(p.getCurrentStartFreqMHz(), 100.0);
    // getNextStartStop advances before answering, so call i gives sub-scan i % 8. The eighth call
    // of each round wraps back to sub-scan 0, and the second round checks that the wrap repeats.
    for (int round = 0; round < 2; ++round) {
        for (int i = 1; i <= 8; ++i) {
            const auto [start, end] = p.getNextStartStop();
            EXPECT_EQ(start, starts[i % 8]);
            EXPECT_EQ(end, starts[i % 8] + 28250000);
            EXPECT_EQ(p.currentSubscanIndex(), i % 8);
            EXPECT_EQ(p.getCurrentStartFreqHz(), starts[i % 8]);
        }
    }
    // The start list holds more slots than the plan uses; the slot after the last sub-scan reads
    // 0.
    EXPECT_EQ(p.subscanStartsHz()[8], 0u);

    SubscanningProperties single(2400 * kMHz, 2500 * kMHz, 0, 300 * kMHz, 112, 0, 10000 * kMHz);
    // With a single sub-scan, advancing wraps straight back to it.
    EXPECT_EQ(single.getNextStartStop(), std::make_pair(2400 * kMHz, 2500 * kMHz));
    EXPECT_EQ(single.currentSubscanIndex(), 0);
    EXPECT_DOUBLE_EQ(single.getCurrentStartFreqMHz(), 2400.0);
}

TEST(SubscanningProperties, FrequencyLimitsCutTheSubscans)
{
    // Sub-scans of 28.25 MHz from 100 MHz, limits 110 MHz and 250 MHz.
    SubscanningProperties p(100 * kMHz, 300 * kMHz, 250000, 300 * kMHz, 112, 110 * kMHz, 250 * kMHz);
    // The limits change the bounds, not the count: still 8 sub-scans, as without limits.
    ASSERT_EQ(p.requiredSubscans(), 8u);
    EXPECT_EQ(p.subscanStartsHz()[0], 110 * kMHz); // raised, full size kept
    EXPECT_EQ(p.subscanEndsHz()[0], 110 * kMHz + 28250000);
    // Sub-scan 5 starts at 100 + 5 × 28.25 = 241.25 MHz, below the upper limit, so only its end is
    // cut to 250 MHz. Sub-scan 7, which starts above the limit, also ends at it.
    EXPECT_EQ(p.subscanStartsHz()[5], 241250000u);
    EXPECT_EQ(p.subscanEndsHz()[5], 250 * kMHz); // lowered
    EXPECT_EQ(p.subscanEndsHz()[7], 250 * kMHz);
}

// The 1-Hz descent and its closed form agree, including at the boundaries where the
// descent runs down to 1 Hz or does not run at all.
TEST(SubscanningProperties, StepReductionClosedFormMatchesTheDescent)
{
    // The values sit on both sides of the edges: spans around 112 and 113 and around 2 MHz, step
    // counts of 0 and 1, and resolutions around 17857 Hz.
    const uint64_t spans[] = { 0, 1, 111, 112, 113, 1000, 2000000, 2000001, 12345678 };
    const uint64_t steps[] = { 0, 1, 2, 111, 112, 246 };
    const uint64_t rbws[] = { 1, 2, 17857, 17858, 100000, 250000 };
    for (uint64_t span : spans)
        for (uint64_t s : steps)
            for (uint64_t rbw : rbws) {
                // The size passed in is the unreduced one, resolution × (steps + 1).
                const uint64_t size = rbw * (s + 1);
                EXPECT_EQ(SubscanningProperties::reduceStep(span, rbw, s, size),
                    SubscanningProperties::reduceStepByLoop(span, rbw, s, size))
                    << "span " << span << " steps " << s << " rbw " << rbw;
            }
    // 2000000 / 112 rounded down gives a 17857 Hz step, and 113 such steps make 2017841 Hz.
    const auto reduced = SubscanningProperties::reduceStep(2000000, 250000, 112, 250000 * 113);
    EXPECT_EQ(reduced.stepSizeHz, 17857u);
    EXPECT_EQ(reduced.subscanSizeHz, 2017841u);
}

TEST(SubscanningProperties, DegenerateRequestsStillGiveAUsablePlan)
{
    struct Case {
        const char* name;
        uint64_t start, stop, rbw, maxSpan, steps;
    };
    // All 64 bits set, the largest uint64_t, so sums and products in the planner reach overflow
    // range.
    const uint64_t huge = ~0ULL;
    const Case cases[] = {
        { "no points per sweep", 100 * kMHz, 300 * kMHz, 250000, 300 * kMHz, 0 },
        { "no points, analyzer spacing", 100 * kMHz, 300 * kMHz, 0, 300 * kMHz, 0 },
        { "maximum span below steps + 1", 100 * kMHz, 300 * kMHz, 250000, 50, 112 },
        { "maximum span of 0", 100 * kMHz, 300 * kMHz, 250000, 0, 112 },
        { "empty range", 100 * kMHz, 100 * kMHz, 250000, 300 * kMHz, 112 },
        { "empty range, analyzer spacing", 100 * kMHz, 100 * kMHz, 0, 300 * kMHz, 112 },
        { "reversed range", 300 * kMHz, 100 * kMHz, 250000, 300 * kMHz, 112 },
        { "reversed range, analyzer spacing", 300 * kMHz, 100 * kMHz, 0, 300 * kMHz, 112 },
        { "enormous rbw", 100 * kMHz, 300 * kMHz, huge, 300 * kMHz, 112 },
        { "enormous everything", huge - 10, huge, huge, huge, huge },
        { "whole range at 1 Hz", 0, huge, 1, huge, 112 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Limits of 0 and the largest value leave only the request to shape the plan.
        SubscanningProperties p(c.start, c.stop, c.rbw, c.maxSpan, c.steps, 0, huge);
        // Whatever the input, the plan keeps 1 to 500 sub-scans, a step of at least 1 Hz and a
        // chart stop no higher than the larger of start and stop.
        EXPECT_GE(p.requiredSubscans(), 1u);
        EXPECT_LE(p.requiredSubscans(), 500u);
        EXPECT_GE(p.stepSizeHz(), 1u);
        EXPECT_LE(p.chartStopHz(), std::max(c.start, c.stop));
        p.getFirstStartStop();
        // requiredSubscans() + 1 advances pass the wrap at least once; the index must stay below
        // the count throughout.
        for (uint64_t i = 0; i <= p.requiredSubscans(); ++i) {
            p.getNextStartStop();
            EXPECT_LT(p.currentSubscanIndex(), static_cast<int64_t>(p.requiredSubscans()));
        }
    }
}

// Every sub-scan of a plan, stitched into the scan record built from the plan's figures, must
// make a complete scan; otherwise the maximum hold and the whole-scan charts never update.
TEST(SubscanningProperties, EveryPlanStitchesIntoCompleteScans)
{
    struct Case {
        const char* name;
        uint64_t start, stop, rbw;
        uint64_t expectedChartStop;
    };
    // The grid-limit rows expect a chart stop short of the last sub-scan's end. The first is 500 ×
    // 112 steps of 10089 Hz plus 10088 Hz past 15 MHz. The second is 20 × 112 steps of 1008 Hz
    // plus 1007 Hz past 100 MHz.
    const Case cases[] = {
        { "capped at 500, actual end", 15 * kMHz, 2700 * kMHz, 25000, 1427500000 },
        // 10 kHz: the 500th sub-scan's end would leave the grid one point longer than the sweeps.
        { "capped at 500, grid limit", 15 * kMHz, 2700 * kMHz, 10000, 15 * kMHz + 56000ULL * 10089 + 10088 },
        // Twenty sub-scans of 113 kHz whose requested stop lies just short of their end.
        { "uncapped, grid limit", 100 * kMHz, 100 * kMHz + 2259000, 1000,
            100 * kMHz + 2240ULL * 1008 + 1007 },
        { "monitoring worked example", 100 * kMHz, 300 * kMHz, 250000, 300 * kMHz },
        { "analyzer spacing", 2400 * kMHz, 2500 * kMHz, 0, 2500 * kMHz },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubscanningProperties p(c.start, c.stop, c.rbw, 300 * kMHz, 112, 0, 10000 * kMHz);
        EXPECT_EQ(p.chartStopHz(), c.expectedChartStop);
        // The record is sized only from the plan's start, chart stop, sub-scan size, points per
        // sub-scan and count. A mismatch among these shows as a point count the sub-scans never
        // fill.
        ScanProperties scan(p.scanStartHz(), p.chartStopHz(), p.subscanSizeHz(), p.pointsPerSubscan(),
            static_cast<int64_t>(p.requiredSubscans()));
        const auto n = static_cast<int64_t>(p.requiredSubscans());
        for (int64_t i = 0; i < n; ++i)
            scan.addSubscan(std::make_shared<Subscan>(std::vector<int64_t>(112, -30), i, n, 0, 0));
        // A complete scan has exactly as many amplitudes as the record's points, and its maximum
        // hold reads -30 at both ends.
        EXPECT_EQ(static_cast<int64_t>(scan.snapshot().amplitudes->size()), scan.pointCount());
        EXPECT_EQ(scan.snapshot().maxAmplitudes->front(), -30);
        EXPECT_EQ(scan.snapshot().maxAmplitudes->back(), -30);
    }
}
