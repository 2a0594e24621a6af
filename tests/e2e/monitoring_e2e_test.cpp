/*
 * Runs both monitoring modes end to end over the same shape of data: three enabled items around
 * 105, 115 and 125 MHz and a disabled fourth. MonitoringEndToEnd registers defaults, stores the
 * items, starts the window on the demo link or an emulated analyzer, and switches to the mode
 * under test. collect() presses Start and waits for waterfall rows, stop() presses Stop and checks
 * that the mode is idle again, and expectColoursFollowTheThreshold() compares every measured
 * item's column height and colour, and its newest waterfall cell, against the threshold. Separate
 * tests cover the demo data, two emulated carriers, and a band that ends at the analyzer's top
 * frequency.
 */
#include "EndToEndWindow.h"
#include "monitoring/MonBandsController.h"
#include "monitoring/MonFreqsController.h"
#include "settings/UserDefaultsManager.h"
#include "shell/SegmentedControl.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>
#include <gtest/gtest.h>

namespace {

// The items each mode monitors here: three around 115, 125 and 105 MHz, and a disabled fourth.
template <class Mode> struct Monitored;

template <> struct Monitored<MonFreqsController> {
    using Kind = MonFreqsListKind;
    static void store()
    {
        UserDefaultsManager& store = UserDefaultsManager::sharedInstance();
        store.saveMonitoredFrequency(MonitoredFrequency(true, "1", "115", "carrier"), 0);
        store.saveMonitoredFrequency(MonitoredFrequency(true, "2", "125", "weaker carrier"), 1);
        store.saveMonitoredFrequency(MonitoredFrequency(true, "3", "105", "noise"), 2);
        store.saveMonitoredFrequency(MonitoredFrequency(false, "4", "110", "off"), 3);
    }
    // The expected scan lies 3 MHz beyond the lowest and highest enabled items: 105 − 3 = 102 and
    // 125 + 3 = 128.
    static constexpr std::uint64_t startHz = 102 * kMHz;
    static constexpr std::uint64_t stopHz = 128 * kMHz;
};

template <> struct Monitored<MonBandsController> {
    using Kind = MonBandsListKind;
    static void store()
    {
        UserDefaultsManager& store = UserDefaultsManager::sharedInstance();
        store.saveMonitoredBand(MonitoredBand(true, "1", "114", "116", "carrier"), 0);
        store.saveMonitoredBand(MonitoredBand(true, "2", "124", "126", "weaker carrier"), 1);
        store.saveMonitoredBand(MonitoredBand(true, "3", "104", "106", "noise"), 2);
        store.saveMonitoredBand(MonitoredBand(false, "4", "110", "112", "off"), 3);
    }
    // The same 3 MHz margin around the band edges: 104 − 3 = 101 and 126 + 3 = 129.
    static constexpr std::uint64_t startHz = 101 * kMHz;
    static constexpr std::uint64_t stopHz = 129 * kMHz;
};

template <class Mode> class MonitoringEndToEnd : public EndToEndWindow {
protected:
    using Items = Monitored<Mode>;

    void start(bool demo)
    {
        // Defaults are registered first and then the items, so the items are what the store holds
        // when the window is made.
        UserDefaultsManager::sharedInstance().registerDefaultValues();
        Items::store();
        EndToEndWindow::start(demo);
        // The limits of the mode shown first, then the switch hands them on.
        ASSERT_TRUE(waitUntil([&] { return button()->isEnabled(); }));
        const int place = placeOf<Mode>();
        ASSERT_GE(place, 0);
        window->segmentedControl()->segment(place)->click();
        mode = dynamic_cast<Mode*>(parent->shownMode());
        ASSERT_NE(mode, nullptr);
        // The switch hands the limits on, so the mode must have properties as well as an enabled
        // button.
        ASSERT_TRUE(waitUntil([&] { return mode->rfeProperties().has_value() && button()->isEnabled(); }));
    }

    // Start, then wait for `scans` complete scans to reach both charts.
    void collect(int scans)
    {
        button()->click();
        ASSERT_TRUE(waitUntil([&] { return window->isCollectingData() && button()->isEnabled(); }));
        // Editing the items is locked while collecting.
        EXPECT_FALSE(mode->editButton()->isEnabled());
        ASSERT_TRUE(waitUntil([&] { return waterfallRows() >= scans; }));
    }

    // Waterfall rows that show a scan (newest first).
    int waterfallRows() const
    {
        const auto& waterfall = mode->chartManager()->firstHeatmapChartDataSource();
        int rows = 0;
        // Rows are counted from the newest until the first row whose first cell is still 0: after
        // two scans, rows 0 and 1 are coloured and row 2 is not, which gives 2.
        while (rows < waterfall->sweepCount() && waterfall->colorValue(rows, 0) != 0)
            ++rows;
        return rows;
    }

    // Each measured item's column and newest waterfall cell against the threshold: the column red
    // strictly above it, the cell at or above; returns how many columns are red.
    int expectColoursFollowTheThreshold(std::int64_t threshold)
    {
        const auto manager = mode->chartManager();
        // A scan still in flight after Stop may land between the reads below: wait until the
        // columns show the amplitudes the manager last measured.
        EXPECT_TRUE(waitUntil([&] {
            const MonitoredAmplitudes measured = manager->amplitudeDict();
            const auto shown = manager->firstColumnChartDataSource()->series()->states();
            // Items are numbered from 1, so item n is column n − 1, and a column's height is its
            // dBm plus 120: −30 dBm stands 90 high.
            for (const auto& [item, dBm] : measured)
                if (shown.at(static_cast<std::size_t>(item - 1)).y() != static_cast<double>(dBm + 120))
                    return false;
            // The amplitudes are read again, so the columns matched one unchanged set of readings.
            return measured == manager->amplitudeDict();
        }));
        const auto columns = manager->firstColumnChartDataSource()->series()->states();
        const auto& waterfall = manager->firstHeatmapChartDataSource();
        const MonitoredAmplitudes readings = manager->amplitudeDict();
        EXPECT_EQ(readings.size(), 3u) << "the three enabled items, not the disabled one";
        int red = 0;
        for (const auto& [item, dBm] : readings) {
            SCOPED_TRACE(item);
            const auto& column = columns.at(static_cast<std::size_t>(item - 1));
            EXPECT_EQ(column.y(), static_cast<double>(dBm + 120));
            // The two charts differ at equality: at exactly the threshold, the column takes the
            // below brush but the waterfall cell counts as at or above.
            const bool above = dBm > threshold;
            EXPECT_EQ(column.brush(),
                above ? manager->firstColumnChartDataSource()->aboveBrush()
                      : manager->firstColumnChartDataSource()->belowBrush());
            EXPECT_EQ(waterfall->colorValue(0, item - 1),
                dBm >= threshold ? MonitoredWaterfallDataSource::kAtOrAboveThreshold
                                 : MonitoredWaterfallDataSource::kBelowThreshold);
            red += above ? 1 : 0;
        }
        return red;
    }

    void stop()
    {
        // Start disables the button for a moment, so Stop waits until it is enabled.
        ASSERT_TRUE(waitUntil([&] { return button()->isEnabled(); }));
        button()->click();
        EXPECT_FALSE(window->isCollectingData());
        EXPECT_TRUE(mode->editButton()->isEnabled());
        // Stop resets the sub-scan progress to 0 and leaves no alert or termination behind.
        EXPECT_EQ(mode->subscanProgressIndicator()->value(), 0);
        EXPECT_TRUE(dialogs.alerts.empty()) << dialogs.shown().toStdString();
        EXPECT_TRUE(terminations.empty());
    }

    Mode* mode = nullptr;
};

using Modes = ::testing::Types<MonFreqsController, MonBandsController>;
TYPED_TEST_SUITE(MonitoringEndToEnd, Modes);

TYPED_TEST(MonitoringEndToEnd, DemoScansReachBothChartsAgainstTheThreshold)
{
    ASSERT_NO_FATAL_FAILURE(this->start(true));
    // Without an emulator, the mode sees the demo analyzer's properties.
    EXPECT_EQ(this->mode->rfeProperties(), RFEProperties::demo());
    // Low enough that the demo's readings stand above it.
    this->mode->thresholdSlider()->setValue(-119);
    ASSERT_NO_FATAL_FAILURE(this->collect(3));
    EXPECT_EQ(this->mode->chartManager()->scanProperties()->startFreqHz(), TestFixture::Items::startHz);
    EXPECT_EQ(this->mode->chartManager()->scanProperties()->stopFreqHz(), TestFixture::Items::stopHz);
    ASSERT_NO_FATAL_FAILURE(this->stop());
    // At −119, at least one demo reading must stand above it.
    EXPECT_GE(this->expectColoursFollowTheThreshold(-119), 1);
    EXPECT_EQ(TestFixture::Items::Kind::storedThreshold(), -119) << "the threshold is saved at Start";
}

TYPED_TEST(MonitoringEndToEnd, AnEmulatedAnalyzersCarriersStandOutInBothCharts)
{
    // Attached before start(false), so the window finds the emulated analyzer instead of the demo
    // link.
    const std::unique_ptr<AnalyzerEmulator> emulator = this->attachTwoCarrierAnalyzer();
    ASSERT_TRUE(emulator);

    ASSERT_NO_FATAL_FAILURE(this->start(false));
    this->mode->thresholdSlider()->setValue(-40);
    ASSERT_NO_FATAL_FAILURE(this->collect(3));
    ASSERT_NO_FATAL_FAILURE(this->stop());
    // Only the strong carrier's item is above the threshold.
    EXPECT_EQ(this->expectColoursFollowTheThreshold(-40), 1);
    const MonitoredAmplitudes readings = this->mode->chartManager()->amplitudeDict();
    // Item 1 at 115 MHz reads −30 and item 2 at 125 MHz reads −45, so with the threshold at −40
    // only item 1 is red; item 3 at 105 MHz stays near the noise.
    EXPECT_EQ(readings.at(1), -30);
    EXPECT_EQ(readings.at(2), -45);
    EXPECT_LT(readings.at(3), -80);
    // The mode sent its scan range to the analyzer at least once.
    EXPECT_GE(emulator->rangeCommands().size(), 1u);
}

using BandsEndToEnd = MonitoringEndToEnd<MonBandsController>;

TEST_F(BandsEndToEnd, ABandEndingAtTheAnalyzersMaximumFrequencyIsRead)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    // The only enabled band ends at the demo analyzer's 2700 MHz, where the scan stops too.
    UserDefaultsManager& store = UserDefaultsManager::sharedInstance();
    // start() stored the fixture's items; they are replaced here, before Start, so only this band
    // counts.
    store.saveMonitoredBand(MonitoredBand(true, "1", "2690", "2700", "top of the range"), 0);
    for (int slot = 1; slot < 4; ++slot)
        store.saveMonitoredBand(MonitoredBand(false, QString::number(slot + 1), "0", "0", QString()), slot);
    ASSERT_NO_FATAL_FAILURE(collect(1));
    ASSERT_NO_FATAL_FAILURE(stop());
    const auto scan = mode->chartManager()->scanProperties();
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->stopFreqHz(), 2'700'000'000u);
    ASSERT_FALSE(scan->scanFrequencies().empty());
    EXPECT_LT(scan->scanFrequencies().back(), 2'700'000'000u) << "the points end a step short of the stop";
    const MonitoredAmplitudes readings = mode->chartManager()->amplitudeDict();
    ASSERT_EQ(readings.size(), 1u);
    // The top band gets a reading above the column's −120 floor.
    EXPECT_GT(readings.at(1), -120);
}

} // namespace
