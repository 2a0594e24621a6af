/*
 * Drives scanning through the SAController fixture: pressing Start calls prepareForScan, which
 * checks the range and the bandwidth against the analyzer's limits and either sends the scan
 * request to the fake parent or shows a warning sheet through the fake dialogs. A refusal saves
 * nothing and re-enables the button only after the sheet is dismissed. Limits and sub-scans
 * arriving on other threads are handed to the main thread, so the tests join each thread and then
 * process events before checking. Other tests cover saving and refreshing settings, the fallback
 * range used when new limits arrive, and the sub-scan layout the charts use.
 */
#include "device/Subscan.h"
#include "sa_controller_fixture.h"
#include "support/WidgetLookup.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QRadioButton>
#include <thread>

namespace {

using namespace satest;

// Builds the scan parameters expected in the parent's request from start, stop and bandwidth.
ScanParameters request(std::uint64_t start, std::uint64_t stop, std::uint64_t rbw)
{
    return { { ScanParameterKey::startFrequency, start }, { ScanParameterKey::stopFrequency, stop },
        { ScanParameterKey::rbw, rbw } };
}

// A bandwidth starts only if it is strictly below the span per point: 100 MHz over 112 points is
// 892,857 Hz, so 1 MHz is refused and 500 kHz passes, while 28 MHz over 112 is exactly 250,000 Hz,
// so 250 kHz is refused. The Default value 0 always starts.
TEST_F(SAController, StartChecksTheBandwidthAgainstTheSpanPerPoint)
{
    giveLimits(demoLimits());
    struct Case {
        std::uint64_t start, stop, rbw;
        bool starts;
    };
    // 100 MHz / 112 points = 892,857 Hz; 28 MHz / 112 = 250,000 Hz exactly.
    const Case cases[] = {
        { 2'400'000'000, 2'500'000'000, 0, true },
        { 2'400'000'000, 2'500'000'000, 1'000'000, false },
        { 2'400'000'000, 2'500'000'000, 500'000, true },
        { 2'400'000'000, 2'428'000'000, 250'000, false },
        { 2'400'000'000, 2'428'000'000, 100'000, true },
    };
    for (const Case& c : cases) {
        parent->started.clear();
        dialogs.sheets.clear();
        controller->setStartStopFrequencies(c.start, c.stop);
        controller->setRBWRadioButtons(c.rbw);
        // A stored stop of 1 Hz acts as a marker: a started scan replaces it with the stop in use,
        // and a refused one leaves it at 1.
        UserDefaultsManager::sharedInstance().setSaStopFrequencyHz(1);
        // Disabled to match the state right after the button is pressed.
        window->button->setEnabled(false); // pressed
        controller->prepareForScan();
        if (c.starts) {
            ASSERT_EQ(parent->started.size(), 1u) << c.rbw;
            EXPECT_EQ(parent->started[0], request(c.start, c.stop, c.rbw));
            EXPECT_TRUE(dialogs.sheets.empty());
            EXPECT_EQ(UserDefaultsManager::sharedInstance().saStopFrequencyHz(), c.stop);
        } else {
            EXPECT_TRUE(parent->started.empty()) << c.rbw;
            ASSERT_EQ(dialogs.sheets.size(), 1u);
            EXPECT_EQ(dialogs.sheets[0].message, "RBW is too large for span");
            EXPECT_EQ(dialogs.sheets[0].informativeText, "");
            EXPECT_EQ(dialogs.sheets[0].window, window.get());
            EXPECT_EQ(UserDefaultsManager::sharedInstance().saStopFrequencyHz(), 1u) << "nothing saved";
            EXPECT_FALSE(window->button->isEnabled());
            dialogs.dismissLastSheet();
            // The button comes back only through event processing after the sheet's dismissal.
            EXPECT_TRUE(processEventsUntil([&] { return window->button->isEnabled(); }));
        }
    }
}

// Each case fails the range check before a scan starts, with the same sheet and nothing saved.
TEST_F(SAController, StartRefusesARangeTheAnalyzerCannotScan)
{
    struct Case {
        const char* what;
        std::optional<RFEProperties> limits;
        std::uint64_t start, stop;
    };
    const Case cases[] = {
        { "no limits yet", std::nullopt, 2'400'000'000, 2'500'000'000 },
        { "no points per scan", limits(15'000'000, 2'700'000'000, 0), 2'400'000'000, 2'500'000'000 },
        { "stored range reversed", demoLimits(), 2'500'000'000, 2'400'000'000 },
        { "stored range empty", demoLimits(), 2'400'000'000, 2'400'000'000 },
        { "beyond the analyzer", demoLimits(), 2'600'000'000, 2'800'000'000 },
    };
    for (const Case& c : cases) {
        // A new window, parent and controller per case, so limits from one case are not carried
        // into the next.
        build();
        if (c.limits) {
            controller->setRFEProperties(*c.limits);
            drainPosted();
        }
        controller->setStartStopFrequencies(c.start, c.stop);
        controller->setRBWRadioButtons(100'000);
        // A stored bandwidth of 7 Hz is a marker, which must be unchanged after the refusal.
        UserDefaultsManager::sharedInstance().setSaRbwHz(7);
        dialogs.sheets.clear();
        window->button->setEnabled(false);
        controller->prepareForScan();
        EXPECT_TRUE(parent->started.empty()) << c.what;
        ASSERT_EQ(dialogs.sheets.size(), 1u) << c.what;
        EXPECT_EQ(dialogs.sheets[0].message, "Invalid Frequencies or Span");
        EXPECT_EQ(dialogs.sheets[0].informativeText,
            "The start and stop frequencies or span are incompatible with the current radio module.");
        EXPECT_EQ(UserDefaultsManager::sharedInstance().saRbwHz(), 7u) << c.what;
        dialogs.dismissLastSheet();
        EXPECT_TRUE(processEventsUntil([&] { return window->button->isEnabled(); })) << c.what;
    }
}

// saveCurrentSettings writes the range, the bandwidth and the threshold state, and leaves other
// settings such as the max trace flag untouched.
TEST_F(SAController, SettingsAreSavedAndRefreshed)
{
    UserDefaultsManager& settings = UserDefaultsManager::sharedInstance();
    giveLimits(demoLimits());
    controller->setStartStopFrequencies(430'000'000, 440'000'000);
    controller->setRBWRadioButtons(50'000);
    controller->setThresholdControls(-65, false);
    controller->setVerticalScaleValue(-20);
    settings.setSaShowMaxTrace(true);
    controller->saveCurrentSettings();
    EXPECT_EQ(settings.saStartFrequencyHz(), 430'000'000u);
    EXPECT_EQ(settings.saStopFrequencyHz(), 440'000'000u);
    EXPECT_EQ(settings.saRbwHz(), 50'000u);
    EXPECT_EQ(settings.saThresholdValue(), -65);
    EXPECT_FALSE(settings.saShowThreshold());
    EXPECT_TRUE(settings.saShowMaxTrace());

    // A profile load, even one the analyzer cannot scan, comes back as it is.
    settings.setSaStartFrequencyHz(5'000'000'000);
    // These stored values are outside the demo limits, yet refreshSettings applies them without
    // any check.
    settings.setSaStopFrequencyHz(5'100'000'000);
    settings.setSaRbwHz(500'000);
    settings.setSaThresholdValue(-90);
    settings.setSaShowThreshold(true);
    controller->refreshSettings();
    EXPECT_EQ(controller->startFrequencyHz(), 5'000'000'000u);
    EXPECT_EQ(childNamed<QLineEdit>(controller, "stopFreqTextField")->text(), "5100.0");
    EXPECT_EQ(parent->logStop, 5'100'000'000u);
    EXPECT_TRUE(childNamed<QRadioButton>(controller, "_500KHzRadioButton")->isChecked());
    EXPECT_EQ(controller->rbwHz(), 500'000u);
    EXPECT_EQ(controller->thresholdValue(), -90);
    EXPECT_EQ(childNamed<QLineEdit>(controller, "thresholdTextField")->text(), "-90");
    EXPECT_EQ(controller->showThreshold(), true);

    // The scan parameters are built from the values in effect, with no limit check.
    const ScanParameters parameters = controller->getScanParameters();
    EXPECT_EQ(parameters, request(5'000'000'000, 5'100'000'000, 500'000));

    // After a restart the stored bandwidth is not taken.
    build();
    // A fresh controller takes the stored range, but its bandwidth starts at 0 with Default
    // checked, even though 500'000 is stored.
    EXPECT_EQ(controller->rbwHz(), 0u);
    EXPECT_TRUE(childNamed<QRadioButton>(controller, "defaultRadioButton")->isChecked());
    EXPECT_EQ(controller->startFrequencyHz(), 5'000'000'000u);
}

// setRFEProperties called on another thread posts its work, so nothing changes until the main
// thread processes events.
TEST_F(SAController, LimitsFromTheReadingQueueAreAppliedOnTheMainThread)
{
    const std::shared_ptr<SAChartManager> charts = controller->chartManager();
    std::thread reading([&] { controller->setRFEProperties(demoLimits()); });
    reading.join();
    // Nothing was touched on the reading queue.
    EXPECT_EQ(controller->rfeProperties(), std::nullopt);
    EXPECT_EQ(childNamed<QLabel>(controller, "rfeFrequencyRangeTextField")->text(), "");
    EXPECT_FALSE(window->button->isEnabled());

    // Once processed, the limits enable the button, fill both labels and disable preset 2.
    ASSERT_TRUE(processEventsUntil([&] { return window->button->isEnabled(); }));
    EXPECT_EQ(controller->rfeProperties(), demoLimits());
    EXPECT_EQ(childNamed<QLabel>(controller, "rfeFrequencyRangeTextField")->text(),
        "Valid frequency range [15.0, 2700.0] MHz");
    EXPECT_EQ(childNamed<QLabel>(controller, "rfeSpanRangeTextField")->text(),
        "Valid frequency span [2.0, 600.0] MHz");
    EXPECT_FALSE(presetEnabled(2));
    // The stored range fits: kept, charts not rebuilt.
    EXPECT_EQ(controller->startFrequencyHz(), 2'400'000'000u);
    // The stored 2400 to 2500 MHz fits the demo limits, so the range and the chart manager object
    // are kept.
    EXPECT_EQ(controller->chartManager(), charts);
}

// Records every change of a widget's enabled state.
class EnabledRecorder : public QObject {
public:
    // Installs the filter on the watched widget; nothing is filtered out, since every event goes
    // on after being recorded.
    explicit EnabledRecorder(QWidget* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange)
            states.push_back(static_cast<QWidget*>(watched)->isEnabled());
        return false;
    }
    std::vector<bool> states;
};

TEST_F(SAController, LimitsEnableStartThenTheTypedTextDecides)
{
    // The range fits, but the user left an unfinished text in a field.
    edit(childNamed<QLineEdit>(controller, "stopFreqTextField"), "25");
    EnabledRecorder recorder(window->button);
    controller->setRFEProperties(demoLimits());
    drainPosted();
    // The limits first enable the button, and then the unfinished "25" in the stop field disables
    // it again.
    EXPECT_EQ(recorder.states, (std::vector<bool> { true, false }));
    edit(childNamed<QLineEdit>(controller, "stopFreqTextField"), "2500");
    // Completing the stop text to 2500 enables the button.
    EXPECT_TRUE(window->button->isEnabled());
}

TEST_F(SAController, RangeFallsBackToTheStoredDefaultForTheAnalyzer)
{
    // 2.4 GHz to 2.5 GHz does not fit an analyzer of 240 to 960 MHz; its stored default does.
    controller->setRBWRadioButtons(250'000);
    // The chart manager is kept to show that new limits which change the range rebuild the charts.
    const std::shared_ptr<SAChartManager> before = controller->chartManager();
    giveLimits(RFEProperties(240'000'000, 960'000'000, 2'000'000, 600'000'000, 112));
    // The stored 2.4 to 2.5 GHz range lies outside 240 to 960 MHz, so the stored default range of
    // 470 to 700 MHz is taken, and the bandwidth is reset to Default.
    EXPECT_EQ(controller->startFrequencyHz(), 470'000'000u);
    EXPECT_EQ(controller->stopFrequencyHz(), 700'000'000u);
    EXPECT_EQ(childNamed<QLineEdit>(controller, "startFreqTextField")->text(), "470.0");
    EXPECT_EQ(childNamed<QLineEdit>(controller, "stopFreqTextField")->text(), "700.0");
    EXPECT_EQ(parent->logStart, 470'000'000u);
    EXPECT_EQ(parent->logStop, 700'000'000u);
    EXPECT_EQ(controller->rbwHz(), 0u);
    EXPECT_TRUE(childNamed<QRadioButton>(controller, "defaultRadioButton")->isChecked());
    ASSERT_NE(controller->chartManager(), before);
    EXPECT_EQ(controller->chartManager()->startFreqHz(), 470'000'000u);
    EXPECT_EQ(controller->chartManager()->stopFreqHz(), 700'000'000u);
    EXPECT_TRUE(window->button->isEnabled());

    // No stored default for this analyzer: the range stays, Start is enabled all the same.
    controller->setRBWRadioButtons(250'000);
    // Limits of 1000 to 1500 MHz have no stored default: the 470 to 700 MHz range is kept, the
    // bandwidth goes back to 0, the charts are rebuilt anyway and the button is still enabled.
    const std::shared_ptr<SAChartManager> second = controller->chartManager();
    giveLimits(limits(1'000'000'000, 1'500'000'000));
    EXPECT_EQ(controller->startFrequencyHz(), 470'000'000u);
    EXPECT_EQ(controller->rbwHz(), 0u);
    EXPECT_NE(controller->chartManager(), second);
    EXPECT_TRUE(window->button->isEnabled());
}

TEST_F(SAController, SetupChartsKeepsTheLinkPlanApart)
{
    giveLimits(demoLimits());
    // Arguments: start, stop, sub-scan size, sub-scan count, points per sub-scan.
    std::thread writing([&] { controller->setupCharts(100'000'000, 400'000'000, 112'000'000, 3, 112); });
    writing.join();
    const std::shared_ptr<ScanProperties> scan = chartedScan();
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->startFreqHz(), 100'000'000u);
    EXPECT_EQ(scan->stopFreqHz(), 400'000'000u);
    EXPECT_EQ(scan->subscanCount(), 3);
    EXPECT_EQ(scan->pointsPerSubscan(), 112);
    // 112 MHz per sub-scan over 112 points gives a 1 MHz step; 300 MHz at 1 MHz gives 300 points,
    // fewer than the 3 times 112 that the sub-scans hold.
    EXPECT_EQ(scan->stepSizeHz(), 1'000'000u);
    EXPECT_EQ(scan->pointCount(), 300);

    // Sub-scans from the reading queue reach the charts and complete a scan.
    std::thread reading([&] {
        for (std::int64_t i = 0; i < 3; ++i)
            controller->processSubscan(std::make_shared<const Subscan>(
                std::vector<std::int64_t>(112, -60 + i), i, 3, 100'000'000 + i * 112'000'000, 1'000'000));
        // A null sub-scan marks the end of the scan.
        controller->processSubscan(nullptr);
    });
    reading.join();
    // The snapshot keeps 300 amplitudes from -60 at the start to -58 at the end, which come from
    // the last sub-scan.
    const std::vector<std::int64_t> amplitudes = *scan->snapshot().amplitudes;
    ASSERT_EQ(amplitudes.size(), 300u);
    EXPECT_EQ(amplitudes.front(), -60);
    EXPECT_EQ(amplitudes.back(), -58);
    // The progress bar is updated through the event loop, so the test waits for 100.
    EXPECT_TRUE(processEventsUntil(
        [&] { return childNamed<QProgressBar>(controller, "subscanProgressIndicator")->value() == 100; }));
    const std::optional<std::vector<int>> last = controller->chartManager()->getLastTrace();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->size(), 300u);

    controller->scanStopped();
    // Stopping the scan resets the progress bar to 0.
    EXPECT_EQ(childNamed<QProgressBar>(controller, "subscanProgressIndicator")->value(), 0);
}

// Uses the real system dialogs: a window-modal warning box with a single OK button, whose
// completion runs only after the click.
TEST(SAControllerSheet, SystemSheetHasOneOkButtonAndReportsItsDismissal)
{
    QWidget window;
    window.show();
    bool dismissed = false;
    Dialogs::system().showWarningSheet(
        &window, SpectrumAnalysisController::rbwTooLargeMessage, QString(), [&] { dismissed = true; });
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "RBW is too large for span");
    EXPECT_EQ(box->informativeText(), "");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().at(0)->text(), "OK");
    // The call returns before the box is answered, so the completion has not run yet.
    EXPECT_FALSE(dismissed); // the caller did not wait for the user
    box->buttons().at(0)->click();
    // The completion runs once the click's events have been processed.
    EXPECT_TRUE(processEventsUntil([&] { return dismissed; }));
}

} // namespace
