/*
 * Checks how ScanProperties lays out a frequency grid for a scan split into sub-scans, stitches
 * arriving sub-scans into one amplitude vector and keeps a maximum hold. The grid step is the
 * sub-scan size divided by the points per sub-scan, rounded down, and the point count is the range
 * divided by that step, rounded down. Sub-scans wait as pending until one with the last index
 * arrives, which stitches everything pending in arrival order. snapshot hands out shared vectors
 * that a later stitch replaces instead of changing, so a snapshot already taken keeps its values.
 */
#include "device/ScanProperties.h"

#include <atomic>
#include <gtest/gtest.h>
#include <numeric>
#include <thread>

namespace {

std::shared_ptr<const Subscan> subscan(int64_t index, int64_t total, std::vector<int64_t> amplitudes)
{
    return std::make_shared<Subscan>(std::move(amplitudes), index, total, 0, 0);
}

std::vector<int64_t> filled(size_t count, int64_t value)
{
    return std::vector<int64_t>(count, value);
}

} // namespace

TEST(ScanProperties, GridOfThePlannedMonitoringScan)
{
    // 100 to 300 MHz in 8 sub-scans of 28,250,000 Hz and 112 points.
    ScanProperties scan(100000000, 300000000, 28250000, 112, 8);
    // 28,250,000 / 112 = 252,232.14 gives a 252,232 Hz step; 200,000,000 / 252,232 = 792.9 gives
    // 792 points, the last at 100,000,000 + 791 × 252,232 = 299,515,512 Hz.
    EXPECT_EQ(scan.stepSizeHz(), 252232u);
    EXPECT_EQ(scan.pointCount(), 792);
    ASSERT_EQ(scan.scanFrequencies().size(), 792u);
    EXPECT_EQ(scan.scanFrequencies().front(), 100000000u);
    EXPECT_EQ(scan.scanFrequencies().back(), 299515512u);
    // Before any stitch there are no amplitudes, yet the hold already has -120 for each of the 792
    // points.
    EXPECT_TRUE(scan.snapshot().amplitudes->empty());
    EXPECT_EQ(*scan.snapshot().maxAmplitudes, filled(792, -120));

    for (int64_t i = 0; i < 8; ++i) {
        std::vector<int64_t> amplitudes(112);
        // Sub-scan i counts up from -1000 × (i + 1), so each stitched value shows which sub-scan
        // and position it came from.
        std::iota(amplitudes.begin(), amplitudes.end(), -1000 * (i + 1));
        scan.addSubscan(subscan(i, 8, amplitudes));
        if (i < 7) {
            EXPECT_EQ(scan.snapshot().pendingSubscans, static_cast<size_t>(i + 1));
        }
    }
    const auto stitched = *scan.snapshot().amplitudes;
    ASSERT_EQ(stitched.size(), 792u); // 7 × 112 + the first 8 of the last
    EXPECT_EQ(stitched[0], -1000);
    EXPECT_EQ(stitched[783], -7000 + 111);
    EXPECT_EQ(stitched[784], -8000);
    EXPECT_EQ(stitched[791], -8000 + 7);
    EXPECT_EQ(scan.snapshot().pendingSubscans, 0u);
}

TEST(ScanProperties, SingleSubscanStitchesAtOnceAndUsesTheWholeSweep)
{
    // 100,000,000 / 112 = 892,857.14 gives an 892,857 Hz step; 112 steps cover 99,999,984 Hz,
    // within the range, while 113 steps pass its end, so a single sweep fills the grid.
    ScanProperties scan(100000000, 200000000, 100000000, 112, 1);
    EXPECT_EQ(scan.stepSizeHz(), 892857u);
    EXPECT_EQ(scan.pointCount(), 112);

    scan.addSubscan(subscan(0, 1, filled(112, -70)));
    EXPECT_EQ(*scan.snapshot().amplitudes, filled(112, -70));
    EXPECT_EQ(*scan.snapshot().maxAmplitudes, filled(112, -70));
    // A stitched scan handed out whole stays as it was when the next one is stitched.
    const auto first = scan.snapshot().amplitudes;
    scan.addSubscan(subscan(0, 1, filled(112, -90)));
    EXPECT_EQ(*scan.snapshot().amplitudes, filled(112, -90));
    EXPECT_EQ(*first, filled(112, -70));
    // The hold keeps -70 because every value of the second scan, -90, is lower.
    EXPECT_EQ(*scan.snapshot().maxAmplitudes, filled(112, -70));
    EXPECT_EQ(scan.snapshot().pendingSubscans, 0u);
}

TEST(ScanProperties, MaximumHoldOnlyRisesAndStartsAtMinus120)
{
    // 4,000 Hz over 4 points gives a 1,000 Hz step and 4 points.
    ScanProperties scan(0, 4000, 4000, 4, 1);
    ASSERT_EQ(scan.pointCount(), 4);
    scan.addSubscan(subscan(0, 1, { -121, -120, -119, -50 }));
    const auto before = scan.snapshot();
    // -121 lies below the starting -120, so that point stays at -120.
    EXPECT_EQ(*before.maxAmplitudes, (std::vector<int64_t> { -120, -120, -119, -50 }));
    scan.addSubscan(subscan(0, 1, { -127, -100, -119, -60 }));
    EXPECT_EQ(*scan.snapshot().maxAmplitudes, (std::vector<int64_t> { -120, -100, -119, -50 }));
    // A snapshot keeps the hold of its moment.
    EXPECT_EQ(*before.maxAmplitudes, (std::vector<int64_t> { -120, -120, -119, -50 }));
}

TEST(ScanProperties, IncompleteStitchReplacesTheScanButNotTheMaximumHold)
{
    ScanProperties scan(0, 6000, 2000, 2, 3); // 6 points in 3 sub-scans of 2
    scan.addSubscan(subscan(0, 3, { -10, -11 }));
    scan.addSubscan(subscan(1, 3, { -12, -13 }));
    scan.addSubscan(subscan(2, 3, { -14, -15 }));
    ASSERT_EQ(*scan.snapshot().maxAmplitudes, (std::vector<int64_t> { -10, -11, -12, -13, -14, -15 }));

    // Sub-scan 1 missed: the stitch holds 4 amplitudes and the hold keeps the earlier scan.
    scan.addSubscan(subscan(0, 3, { -1, -1 }));
    scan.addSubscan(subscan(2, 3, { -1, -1 }));
    // Only a sub-scan with the last index triggers a stitch, and the hold is raised only when the
    // stitch holds exactly pointCount amplitudes, here 6; this stitch has 4.
    EXPECT_EQ(*scan.snapshot().amplitudes, (std::vector<int64_t> { -1, -1, -1, -1 }));
    EXPECT_EQ(*scan.snapshot().maxAmplitudes, (std::vector<int64_t> { -10, -11, -12, -13, -14, -15 }));
    EXPECT_EQ(scan.snapshot().pendingSubscans, 0u);

    // Received twice: more than a scan, still no hold update.
    scan.addSubscan(subscan(0, 3, { -2, -2 }));
    scan.addSubscan(subscan(1, 3, { -2, -2 }));
    scan.addSubscan(subscan(1, 3, { -2, -2 }));
    scan.addSubscan(subscan(2, 3, { -2, -2 }));
    // Sub-scans 0, 1 and 1 give 6 amplitudes and the last adds its 2, so 8 differs from 6 and the
    // hold stays.
    EXPECT_EQ(scan.snapshot().amplitudes->size(), 8u);
    EXPECT_EQ((*scan.snapshot().maxAmplitudes)[0], -10);
}

TEST(ScanProperties, StitchFollowsArrivalOrderAndCutsTheLastSubscan)
{
    ScanProperties scan(0, 5000, 2000, 2, 3); // 5 points: the last sub-scan lends only one
    scan.addSubscan(subscan(1, 3, { -3, -4 }));
    scan.addSubscan(subscan(0, 3, { -1, -2 }));
    scan.addSubscan(subscan(2, 3, { -5, -6 }));
    // The last sub-scan adds at most pointCount − (total − 1) × points per sub-scan, here 5 − 2 ×
    // 2 = 1, so its -6 is cut.
    EXPECT_EQ(*scan.snapshot().amplitudes, (std::vector<int64_t> { -3, -4, -1, -2, -5 }));

    // A short last sub-scan gives what it has, never more.
    scan.addSubscan(subscan(0, 3, { -1, -2 }));
    scan.addSubscan(subscan(1, 3, { -3, -4 }));
    scan.addSubscan(subscan(2, 3, {}));
    EXPECT_EQ(scan.snapshot().amplitudes->size(), 4u);
}

TEST(ScanProperties, PlanCutAtFiveHundredSubscansNeverCompletesAgainstTheDesiredStop)
{
    // 15 to 2,700 MHz with sub-scans of 2,825,000 Hz: 500 sub-scans end at 1,427.5 MHz.
    ScanProperties scan(15000000, 2700000000, 2825000, 112, 500);
    for (int64_t i = 0; i < 500; ++i)
        scan.addSubscan(subscan(i, 500, filled(112, -40)));
    // 500 × 112 = 56,000 amplitudes, while a 2,825,000 / 112 = 25,223 Hz step puts 2,685,000,000 /
    // 25,223 = 106,450 points on the grid, so no stitch matches pointCount and the hold never
    // rises.
    EXPECT_EQ(scan.snapshot().amplitudes->size(), 56000u);
    EXPECT_LT(56000, scan.pointCount());
    EXPECT_EQ(*scan.snapshot().maxAmplitudes, filled(static_cast<size_t>(scan.pointCount()), -120));
}

TEST(ScanProperties, DegenerateArgumentsGiveAnEmptyGrid)
{
    struct Case {
        uint64_t start, stop, size;
        int64_t points, count;
    };
    // Each case ends with a zero step or no usable points, so the grid is empty and neither a
    // sub-scan nor a null one adds anything.
    for (const Case& c : { Case { 100, 50, 1000, 10, 1 }, // stop below start
             Case { 0, 1000, 5, 10, 1 }, // step rounds to 0
             Case { 0, 1000, 1000, 0, 1 }, // no points per sub-scan
             Case { 0, 1000, 1000, -3, 0 } }) { // nonsense counts
        ScanProperties scan(c.start, c.stop, c.size, c.points, c.count);
        EXPECT_EQ(scan.pointCount(), 0);
        EXPECT_TRUE(scan.scanFrequencies().empty());
        EXPECT_TRUE(scan.snapshot().maxAmplitudes->empty());
        scan.addSubscan(subscan(c.count - 1, c.count, { -1, -2, -3 }));
        scan.addSubscan(nullptr);
        EXPECT_TRUE(scan.snapshot().maxAmplitudes->empty());
    }
}

TEST(ScanProperties, ReadersNeverSeeAHalfWrittenScan)
{
    // Each reader snapshot must hold a whole stitch of 2 × 1,000 points or none, and a hold whose
    // first and last values agree, since every round fills both sub-scans with one value.
    ScanProperties scan(0, 2000000, 1000000, 1000, 2);
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    std::thread reader([&] {
        while (!done) {
            const auto amplitudes = *scan.snapshot().amplitudes;
            if (!amplitudes.empty() && amplitudes.size() != 2000u)
                ++torn;
            const auto hold = *scan.snapshot().maxAmplitudes;
            if (hold.size() != 2000u || hold.front() != hold.back())
                ++torn;
        }
    });
    for (int64_t round = 0; round < 200; ++round) {
        scan.addSubscan(subscan(0, 2, filled(1000, -100 + round % 50)));
        scan.addSubscan(subscan(1, 2, filled(1000, -100 + round % 50)));
    }
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    // The hold keeps the highest value sent, -100 + 49 = -51 from rounds such as 199, where 199 %
    // 50 = 49.
    EXPECT_EQ(*scan.snapshot().maxAmplitudes, filled(2000, -51));
}
