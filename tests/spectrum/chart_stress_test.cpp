#include "SAChartFixture.h"

#include <QCoreApplication>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

using namespace spectrumtest;

// Sub-scans arrive on one thread while preparations (as at a Start, on the writing queue) and
// reloads, control changes, marker clicks and report copies (on the GUI thread) hit the same
// charts. Run under ASan/UBSan this shows that no reload meets a feed half-way.
TEST(SAChartStress, ReloadsRacingFeedsLeaveConsistentCharts)
{
    SAChartFixture f;
    const std::shared_ptr<ScanProperties> plans[] = {
        scanOf(300, 112, 3),
        scanOf(112, 112, 1),
        scanOf(1000, 112, 9, 400'000'000),
        scanOf(50, 112, 1),
    };
    f.manager->prepareChartsForNewScan(plans[0]);

    std::atomic<int> running { 2 };
    std::thread feeder([&] {
        for (int n = 0; n < 3000; ++n) {
            const auto scan = f.manager->scanProperties();
            const std::int64_t count = scan->subscanCount();
            // Lengths vary so that short, exact and long sub-scans all meet every plan.
            const std::size_t length = 60 + static_cast<std::size_t>(n % 3) * 52;
            f.manager->chartSubscan(subscan(ramp(length, -110 + n % 90), n % (count + 1), count));
        }
        --running;
    });
    std::thread writer([&] {
        for (int n = 0; n < 150; ++n)
            f.manager->prepareChartsForNewScan(plans[n % 4]);
        --running;
    });

    int round = 0;
    while (running > 0) {
        auto& trace = f.traceSource();
        switch (round++ % 6) {
        case 0:
            f.manager->compareTraces({ 120.0, 130.0 }, { -80, -70 }, { 125.0, 135.0 }, { -60, -65 });
            break;
        case 1:
            f.manager->removeTracecomparison();
            f.manager->addReferenceTrace({ 110.0, 140.0 }, { -75, -85 });
            break;
        case 2:
            f.manager->updateThreshold(-100 + round % 60);
            f.manager->updateChartScaling(-20 - round % 40, round % 2 == 0);
            break;
        case 3:
            trace.crosshair()->setXHairValue(100.0 + round % 10);
            trace.crosshair()->setYHairValue(-60.0);
            trace.cursor().crosshairDidEndMoving(*trace.crosshair());
            break;
        case 4: {
            SAChartFixture report(
                f.manager->startFreqHz(), f.manager->stopFreqHz(), 300, -70, -20, false, false);
            report.manager->setChartPoints(f.manager->chartPoints());
            (void)f.manager->getLastTrace();
            (void)f.manager->getMaxTrace();
            break;
        }
        default:
            QCoreApplication::processEvents();
            break;
        }
    }
    feeder.join();
    writer.join();
    f.manager->waitForControlChanges();
    QCoreApplication::processEvents();

    // Every chart agrees with the last preparation, and a clean scan still charts exactly.
    f.manager->prepareChartsForNewScan(scanOf(300, 112, 3));
    const auto s0 = flat(112, -90), s1 = flat(112, -80), s2 = flat(112, -70);
    f.manager->chartSubscan(subscan(s0, 0, 3));
    f.manager->chartSubscan(subscan(s1, 1, 3));
    f.manager->chartSubscan(subscan(s2, 2, 3));
    std::vector<double> stitched(112, -90.0);
    stitched.insert(stitched.end(), 112, -80.0);
    stitched.insert(stitched.end(), 76, -70.0);
    EXPECT_EQ(ys(*f.traceSource().previousSeries()), stitched);
    EXPECT_EQ(ys(*f.traceSource().maxSeries()), stitched);
    EXPECT_EQ(f.waterfallSource().series()->pointCount(), 51u * 300u);
    EXPECT_EQ(f.densitySource().series()->pointCount(), 121u * 300u);
    EXPECT_EQ(f.deltaSource().series()->pointCount(), 300u);
    EXPECT_EQ(f.thresholdSource().series()->pointCount(), 300u);
    EXPECT_EQ(f.thresholdSource().thresholdSeries()->pointCount(), 300u);
    EXPECT_EQ(*f.manager->getLastTrace(), std::vector<int>(stitched.begin(), stitched.end()));
}

// A report copy taken while sweeps arrive is one moment of the live trace chart: its maximum hold
// is nowhere below its last complete trace. Each sweep lies 1 dB above the one before and every
// third one comes after a new preparation, so a copy that read the two traces at different moments
// would catch one of them raised (or reset) and the other not yet.
TEST(SAChartStress, AReportCopyTakenMidScanIsOneMoment)
{
    SAChartFixture f;
    const auto plan = scanOf(500, 500, 1);
    f.manager->prepareChartsForNewScan(plan);
    std::atomic<bool> stop { false };
    std::thread feeder([&] {
        for (int n = 0; !stop; ++n) {
            if (n % 3 == 0)
                f.manager->prepareChartsForNewScan(plan);
            f.manager->chartSubscan(subscan(flat(500, -110 + n % 100), 0));
        }
    });
    // Where the copy's maximum hold lies below its last trace, or a different length; none.
    auto fault = [&]() -> std::optional<std::string> {
        SAChartFixture report(f.manager->startFreqHz(), f.manager->stopFreqHz(), 500, -70, -20, false, false);
        report.manager->setChartPoints(f.manager->chartPoints());
        const auto previous = ys(*report.traceSource().previousSeries());
        const auto max = ys(*report.traceSource().maxSeries());
        if (max.size() != previous.size())
            return "lengths " + std::to_string(max.size()) + " and " + std::to_string(previous.size());
        for (std::size_t i = 0; i < max.size(); ++i)
            if (max[i] < previous[i])
                return "point " + std::to_string(i) + ": maximum " + std::to_string(max[i])
                    + " below the last trace's " + std::to_string(previous[i]);
        return std::nullopt;
    };
    std::optional<std::string> found;
    for (int copy = 0; copy < 150 && !found; ++copy)
        if ((found = fault()))
            *found = "copy " + std::to_string(copy) + ", " + *found;
    stop = true;
    feeder.join();
    EXPECT_EQ(found, std::nullopt);
}
