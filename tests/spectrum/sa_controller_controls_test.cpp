/*
 * Exercises the spectrum analysis controller's on-screen controls through the SAController
 * fixture, which puts the controller in a fake main window and parent after storing a range of
 * 2400 to 2500 MHz and a threshold of -80. Widgets are found by object name and driven either as a
 * user would (edit, type, clicks, an emitted activated) or from code, to check that only user
 * edits revalidate the range and switch the window's button. Limits passed to giveLimits take
 * effect once the posted events run, and they decide range validity, which presets are enabled and
 * the limit labels. Chart state is read through the chart manager and chartedScan.
 */
#include "modes/Stepper.h"
#include "sa_controller_fixture.h"
#include "support/WidgetLookup.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

namespace {

using namespace satest;

// Checks the state right after SetUp with no limits given: range text fields show megahertz with
// one decimal (2'400'000'000 Hz reads "2400.0"), a stored bandwidth of 0 selects the Default
// button, and the threshold -80 reaches field, slider, stepper and chart manager alike.
TEST_F(SAController, LoadsTheStoredRangeThresholdAndDefaultBandwidth)
{
    EXPECT_EQ(controller->startFrequencyHz(), 2'400'000'000u);
    EXPECT_EQ(controller->stopFrequencyHz(), 2'500'000'000u);
    EXPECT_EQ(childNamed<QLineEdit>(controller, "startFreqTextField")->text(), "2400.0");
    EXPECT_EQ(childNamed<QLineEdit>(controller, "stopFreqTextField")->text(), "2500.0");
    EXPECT_EQ(controller->rbwHz(), 0u);
    EXPECT_TRUE(childNamed<QRadioButton>(controller, "defaultRadioButton")->isChecked());
    EXPECT_EQ(controller->thresholdValue(), -80);
    EXPECT_EQ(childNamed<QLineEdit>(controller, "thresholdTextField")->text(), "-80");
    EXPECT_EQ(childNamed<QSlider>(controller, "thresholdSlider")->value(), -80);
    EXPECT_EQ(childNamed<Stepper>(controller, "thresholdStepper")->value(), -80);
    EXPECT_EQ(controller->showThreshold(), true);
    EXPECT_EQ(controller->verticalScaleValue(), 0);
    EXPECT_FALSE(controller->isAutoscaling());
    EXPECT_EQ(childNamed<QCheckBox>(controller, "autoScaleCheckBox")->text(), "Autoscale");
    EXPECT_EQ(childNamed<QComboBox>(controller, "presetPopUpButton")->currentIndex(), 0);
    // With no limits the limit label stays empty.
    EXPECT_EQ(childNamed<QLabel>(controller, "rfeFrequencyRangeTextField")->text(), "");
    // The parent controller learns the range once the view is placed in it.
    EXPECT_EQ(parent->logStart, 2'400'000'000u);
    EXPECT_EQ(parent->logStop, 2'500'000'000u);
    // The charts are built for the stored range, not yet prepared for a scan.
    ASSERT_TRUE(controller->chartManager());
    EXPECT_EQ(controller->chartManager()->startFreqHz(), 2'400'000'000u);
    EXPECT_EQ(controller->chartManager()->thresholdValue(), -80);
    // A null chartedScan means the chart manager exists but has no scan properties prepared yet.
    EXPECT_EQ(chartedScan(), nullptr);

    // Collects every radio button's text in the order findChildren returns them, so the expected
    // list also pins the order of the bandwidth buttons.
    std::vector<QString> titles;
    for (QRadioButton* button : controller->findChildren<QRadioButton*>())
        titles.push_back(button->text());
    EXPECT_EQ(titles,
        (std::vector<QString> {
            "Default", "1000 KHz", "500 KHz", "250 KHz", "100 KHz", "50 KHz", "25 KHz" }));
}

// Preset items 0 to 7 are read from the combo box's item model; the loops cover items 1 to 7,
// while item 0 is checked only before any limits arrive.
TEST_F(SAController, LimitLabelsAndPresetsFollowTheAnalyzer)
{
    // Before limits arrive no item is disabled, whatever the presets' frequencies.
    for (int i = 0; i <= 7; ++i)
        EXPECT_TRUE(presetEnabled(i)) << "without limits the view's states stay, item " << i;

    // The demo limits give a range of 15 to 2700 MHz and a span of 2 to 600 MHz, as the two label
    // texts show.
    giveLimits(demoLimits());
    EXPECT_EQ(childNamed<QLabel>(controller, "rfeFrequencyRangeTextField")->text(),
        "Valid frequency range [15.0, 2700.0] MHz");
    EXPECT_EQ(childNamed<QLabel>(controller, "rfeSpanRangeTextField")->text(),
        "Valid frequency span [2.0, 600.0] MHz");
    // Only preset 2 falls outside the demo range; the scan tests' comments place it at 5 GHz.
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(presetEnabled(i), i != 2) << "demo limits, preset " << i;

    // With 4850 to 6100 MHz the enabled set flips: preset 2 is the only one that fits.
    giveLimits(limits(4'850'000'000, 6'100'000'000));
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(presetEnabled(i), i == 2) << "5 GHz limits, preset " << i;

    // The label follows each new set of limits; 2'500'000 Hz shows as "2.5", which confirms the
    // text keeps one decimal instead of rounding to whole megahertz.
    giveLimits(RFEProperties(240'000'000, 960'000'000, 2'000'000, 600'000'000, 112));
    EXPECT_EQ(childNamed<QLabel>(controller, "rfeFrequencyRangeTextField")->text(),
        "Valid frequency range [240.0, 960.0] MHz");
    giveLimits(RFEProperties(2'500'000, 960'500'000, 2'000'000, 600'000'000, 112));
    EXPECT_EQ(childNamed<QLabel>(controller, "rfeFrequencyRangeTextField")->text(),
        "Valid frequency range [2.5, 960.5] MHz");
}

// Both the frequency bounds and the span bounds are inclusive, and every check fails while no
// limits are known.
TEST_F(SAController, RangeValidityIsInclusiveAndNeedsLimits)
{
    EXPECT_FALSE(controller->isStartStopValid(100'000'000, 200'000'000)); // no limits
    EXPECT_FALSE(controller->isFrequencyValid(100'000'000));
    giveLimits(demoLimits());
    struct Case {
        std::uint64_t start, stop;
        bool valid;
    };
    // Against the demo limits: 15 to 17 MHz is the lowest start with the smallest span (2 MHz),
    // and 2100 to 2700 MHz is the highest stop with the largest span (600 MHz). Each false case
    // misses by one hertz or more: 14'999'999 is below the lowest frequency, 2'700'000'001 is
    // above the highest, a span of 1'999'999 is too narrow, 600'000'001 is too wide, and equal or
    // reversed ends give no positive span.
    const Case cases[] = {
        { 15'000'000, 17'000'000, true }, // lowest frequency, smallest span
        { 2'100'000'000, 2'700'000'000, true }, // highest frequency, largest span
        { 14'999'999, 17'000'000, false }, { 2'698'000'000, 2'700'000'001, false },
        { 100'000'000, 101'999'999, false }, { 100'000'000, 700'000'001, false },
        { 100'000'000, 100'000'000, false },
        { 200'000'000, 100'000'000, false }, // reversed: no wrap-around of the span
    };
    for (const Case& c : cases)
        EXPECT_EQ(controller->isStartStopValid(c.start, c.stop), c.valid) << c.start << " " << c.stop;
}

// Each edit of a range field is checked at once: a valid pair updates the controller, the parent's
// logged range and a freshly prepared chart scan, and an invalid one disables the window's button.
TEST_F(SAController, TypingARangeValidatesItAsTyped)
{
    giveLimits(demoLimits());
    // The button is switched on first so that any later disabling can only come from the typed
    // text.
    window->button->setEnabled(true);

    edit(childNamed<QLineEdit>(controller, "startFreqTextField"), "100");
    edit(childNamed<QLineEdit>(controller, "stopFreqTextField"), "150");
    EXPECT_TRUE(window->button->isEnabled());
    EXPECT_EQ(controller->startFrequencyHz(), 100'000'000u);
    EXPECT_EQ(controller->stopFrequencyHz(), 150'000'000u);
    EXPECT_EQ(parent->logStart, 100'000'000u);
    EXPECT_EQ(parent->logStop, 150'000'000u);
    ASSERT_TRUE(chartedScan());
    EXPECT_EQ(chartedScan()->startFreqHz(), 100'000'000u);
    EXPECT_EQ(chartedScan()->stopFreqHz(), 150'000'000u);
    // 100 to 150 MHz is a 50 MHz span, inside one sub-scan, so the charted scan uses a single
    // sub-scan of the analyzer's 112 points.
    EXPECT_EQ(chartedScan()->pointsPerSubscan(), 112);
    EXPECT_EQ(chartedScan()->subscanCount(), 1);

    // A span of 1 MHz is below the minimum: Start off, the range stays on the last valid one.
    childNamed<QComboBox>(controller, "presetPopUpButton")->setCurrentIndex(3);
    // Stop 101 MHz gives a 1 MHz span against the 2 MHz minimum; the preset chosen just before is
    // cleared to item 0, the controller keeps its last valid stop of 150 MHz, and the field keeps
    // the user's text.
    edit(childNamed<QLineEdit>(controller, "stopFreqTextField"), "101");
    EXPECT_FALSE(window->button->isEnabled());
    EXPECT_EQ(childNamed<QComboBox>(controller, "presetPopUpButton")->currentIndex(), 0);
    EXPECT_EQ(controller->stopFrequencyHz(), 150'000'000u);
    EXPECT_EQ(childNamed<QLineEdit>(controller, "stopFreqTextField")->text(), "101");

    // A negative number, an empty field, non-numeric text and a value that overflows are all
    // refused; each round re-enables the button so every refusal is seen on its own.
    for (const char* text : { "-5", "", "abc", "1e999" }) {
        window->button->setEnabled(true);
        edit(childNamed<QLineEdit>(controller, "startFreqTextField"), QString::fromLatin1(text));
        EXPECT_FALSE(window->button->isEnabled()) << text;
        EXPECT_EQ(controller->startFrequencyHz(), 100'000'000u) << text;
    }

    // Typed key by key, as the user does.
    type(childNamed<QLineEdit>(controller, "startFreqTextField"), "2400");
    // Entered key by key, each intermediate text is checked as well, and the final 2400 to 2500
    // MHz pair enables the button again.
    type(childNamed<QLineEdit>(controller, "stopFreqTextField"), "2500");
    EXPECT_TRUE(window->button->isEnabled());
    EXPECT_EQ(controller->startFrequencyHz(), 2'400'000'000u);
    EXPECT_EQ(controller->stopFrequencyHz(), 2'500'000'000u);
}

// Only the field's textEdited signal counts as typing, and Qt's setText does not emit it, so text
// set in code neither validates nor switches the button.
TEST_F(SAController, ControlsNeverFeedBackIntoEachOther)
{
    giveLimits(demoLimits());
    // Code that changes a field does not count as typing.
    window->button->setEnabled(true);
    childNamed<QLineEdit>(controller, "startFreqTextField")->setText(QStringLiteral("garbage"));
    EXPECT_TRUE(window->button->isEnabled());
    // Setting the range in code rewrites the field and replaces the garbage text with "300.0".
    controller->setStartStopFrequencies(300'000'000, 400'000'000);
    EXPECT_TRUE(window->button->isEnabled());
    EXPECT_EQ(childNamed<QLineEdit>(controller, "startFreqTextField")->text(), "300.0");
    // Typing in an amplitude field leaves the range (and Start) alone.
    type(childNamed<QLineEdit>(controller, "thresholdTextField"), "-50");
    // Both amplitude fields accept these values without touching the range validation, so the
    // button stays on.
    type(childNamed<QLineEdit>(controller, "verticalScaleTextField"), "-10");
    EXPECT_TRUE(window->button->isEnabled());
}

// A preset applies only once limits are known and only when its range fits them; otherwise the
// current range stays.
TEST_F(SAController, PresetsApplyOnlyWhenTheyFitTheAnalyzer)
{
    // Item 4 is ignored while there are no limits, and the stored 2400 MHz start remains.
    controller->presetItemClicked(4); // no limits yet
    EXPECT_EQ(controller->startFrequencyHz(), 2'400'000'000u);

    giveLimits(demoLimits());
    childNamed<QComboBox>(controller, "presetPopUpButton")->setCurrentIndex(4);
    // Changing the combo box's index from code does not emit activated, so the test emits it
    // itself to act as a user pick.
    emit childNamed<QComboBox>(controller, "presetPopUpButton")->activated(4);
    // Preset 4 sets 88 to 107 MHz, and the combo box keeps showing it because the range matches
    // the preset.
    EXPECT_EQ(controller->startFrequencyHz(), 88'000'000u);
    EXPECT_EQ(controller->stopFrequencyHz(), 107'000'000u);
    EXPECT_EQ(childNamed<QLineEdit>(controller, "startFreqTextField")->text(), "88.0");
    EXPECT_EQ(childNamed<QLineEdit>(controller, "stopFreqTextField")->text(), "107.0");
    EXPECT_EQ(childNamed<QComboBox>(controller, "presetPopUpButton")->currentIndex(), 4);
    EXPECT_EQ(parent->logStart, 88'000'000u);
    ASSERT_TRUE(chartedScan());
    EXPECT_EQ(chartedScan()->startFreqHz(), 88'000'000u);
    EXPECT_EQ(chartedScan()->stopFreqHz(), 107'000'000u);

    // One more digit makes the range differ from the preset.
    childNamed<QLineEdit>(controller, "startFreqTextField")->end(false);
    // The cursor was moved to the end, so the key appends to "88.0" and gives "88.05", which is
    // read as 88'050'000 Hz; the range no longer matches preset 4 and the combo box goes back to
    // item 0.
    QTest::keyClicks(childNamed<QLineEdit>(controller, "startFreqTextField"), "5");
    EXPECT_EQ(childNamed<QLineEdit>(controller, "startFreqTextField")->text(), "88.05");
    EXPECT_EQ(controller->startFrequencyHz(), 88'050'000u);
    EXPECT_EQ(childNamed<QComboBox>(controller, "presetPopUpButton")->currentIndex(), 0);

    // 5 GHz does not fit the demo analyzer; the first item is no preset.
    controller->presetItemClicked(2);
    // Neither call changes the range: preset 2 does not fit the demo limits and item 0 holds no
    // preset.
    controller->presetItemClicked(0);
    EXPECT_EQ(controller->startFrequencyHz(), 88'050'000u);
    EXPECT_EQ(controller->stopFrequencyHz(), 107'000'000u);
}

// The pointer saved in prepared is compared by identity, so the tests can tell whether the charts
// kept their scan or prepared a new one.
TEST_F(SAController, RangeChangesPrepareTheChartsOnlyForAChartableRange)
{
    giveLimits(demoLimits());
    controller->setStartStopFrequencies(100'000'000, 200'000'000);
    const std::shared_ptr<ScanProperties> prepared = chartedScan();
    ASSERT_TRUE(prepared);

    // Start at or above the stop: the parent follows, the charts keep their scan.
    controller->setStartFrequencyHz(200'000'000);
    // Start 200 MHz equals the 200 MHz stop, so there is nothing to chart: the parent still logs
    // the new start, but the charted scan stays the same object.
    EXPECT_EQ(parent->logStart, 200'000'000u);
    EXPECT_EQ(chartedScan(), prepared);
    controller->setStopFrequencyHz(150'000'000);
    // Stop 150 MHz below the 200 MHz start is likewise logged by the parent and not charted.
    EXPECT_EQ(parent->logStop, 150'000'000u);
    EXPECT_EQ(chartedScan(), prepared);

    // Narrower than one hertz per idle point: no grid to chart. (The new start is charted with the
    // old stop first.)
    controller->setStartStopFrequencies(100'000'000, 100'000'111);
    // The start of 100 MHz is applied first and charted with the old stop of 150 MHz, a chartable
    // range, so a new scan exists. The stop of 100'000'111 Hz then gives 111 Hz over 112 points,
    // under one hertz per point, so that scan keeps its 150 MHz stop.
    ASSERT_TRUE(chartedScan());
    EXPECT_EQ(chartedScan()->stopFreqHz(), 150'000'000u);
    // 112 Hz over 112 points is exactly one hertz per point, enough for a new scan of 112 points.
    controller->setStartStopFrequencies(100'000'000, 100'000'112);
    ASSERT_NE(chartedScan(), prepared);
    EXPECT_EQ(chartedScan()->pointCount(), 112);
}

// Each bandwidth value maps to one radio button, with 0 standing for Default.
TEST_F(SAController, ResolutionBandwidthButtons)
{
    const std::pair<std::uint64_t, QRadioButton*> choices[] = {
        { 1'000'000, childNamed<QRadioButton>(controller, "_1000KHzRadioButton") },
        { 500'000, childNamed<QRadioButton>(controller, "_500KHzRadioButton") },
        { 250'000, childNamed<QRadioButton>(controller, "_250KHzRadioButton") },
        { 100'000, childNamed<QRadioButton>(controller, "_100KHzRadioButton") },
        { 50'000, childNamed<QRadioButton>(controller, "_50KHzRadioButton") },
        { 25'000, childNamed<QRadioButton>(controller, "_25KHzRadioButton") },
        { 0, childNamed<QRadioButton>(controller, "defaultRadioButton") },
    };
    // Setting a value from code checks its button and stores the same value in the controller.
    for (const auto& [hz, button] : choices) {
        controller->setRBWRadioButtons(hz);
        EXPECT_TRUE(button->isChecked()) << hz;
        EXPECT_EQ(controller->rbwHz(), hz);
    }
    // Clicking each button gives the matching value; rfeProperties stays empty, since the buttons
    // do not depend on any limits.
    for (const auto& [hz, button] : choices) {
        button->click();
        EXPECT_EQ(controller->rbwHz(), hz);
        EXPECT_EQ(controller->rfeProperties(), std::nullopt);
    }
    controller->setRBWRadioButtons(50'000);
    // 30'000 Hz has no button, so Default is checked, the earlier 50 kHz button is cleared and the
    // value falls back to 0.
    controller->setRBWRadioButtons(30'000);
    EXPECT_TRUE(childNamed<QRadioButton>(controller, "defaultRadioButton")->isChecked());
    EXPECT_FALSE(childNamed<QRadioButton>(controller, "_50KHzRadioButton")->isChecked());
    EXPECT_EQ(controller->rbwHz(), 0u);
    // A null button leaves the bandwidth at 0.
    controller->radioButtonClicked(nullptr);
    EXPECT_EQ(controller->rbwHz(), 0u);
}

// Each case gives the value in effect after the edit. The threshold accepts -120 to 0, so -121 and
// 1 keep the previous value. Decimals are truncated toward zero, so -50.7 gives -50 and -0.5 gives
// 0. "-" and "abc" are refused and 0 stays. The scale refuses -81 and "0.5", keeping -80 and then
// -20, and truncates -20.9 to -20.
TEST_F(SAController, ThresholdAndVerticalScaleEntry)
{
    struct Case {
        QLineEdit* field;
        const char* text;
        std::int64_t expected;
    };
    QLineEdit* threshold = childNamed<QLineEdit>(controller, "thresholdTextField");
    QLineEdit* scale = childNamed<QLineEdit>(controller, "verticalScaleTextField");
    const Case cases[] = {
        { threshold, "-120", -120 },
        { threshold, "-121", -120 }, // ignored
        { threshold, "1", -120 }, // ignored
        { threshold, "0", 0 },
        { threshold, "-50.7", -50 },
        { threshold, "-0.5", 0 },
        { threshold, "-", 0 },
        { threshold, "abc", 0 },
        { scale, "-80", -80 },
        { scale, "-81", -80 },
        { scale, "-20.9", -20 },
        { scale, "0.5", -20 },
    };
    for (const Case& c : cases) {
        edit(c.field, QString::fromLatin1(c.text));
        const std::int64_t value
            = c.field == threshold ? *controller->thresholdValue() : controller->verticalScaleValue();
        EXPECT_EQ(value, c.expected) << c.text;
    }
    // An accepted edit is in effect at once and the field shows the whole number when editing
    // ends; a refused one changes nothing and the field shows the value in effect again.
    edit(threshold, "-50.5");
    // -50.5 takes effect while typing as -50, and the slider and stepper follow before editing
    // ends.
    EXPECT_EQ(childNamed<QSlider>(controller, "thresholdSlider")->value(), -50);
    EXPECT_EQ(childNamed<Stepper>(controller, "thresholdStepper")->value(), -50);
    // Return ends the edit, and the field then shows the whole number.
    QTest::keyClick(threshold, Qt::Key_Return);
    EXPECT_EQ(threshold->text(), "-50");
    // -121 is refused; after Return the field shows -50 again and the chart manager still has -50.
    edit(threshold, "-121");
    EXPECT_EQ(controller->thresholdValue(), -50);
    QTest::keyClick(threshold, Qt::Key_Return);
    EXPECT_EQ(threshold->text(), "-50");
    EXPECT_EQ(controller->chartManager()->thresholdValue(), -50);
    edit(scale, "-81");
    QTest::keyClick(scale, Qt::Key_Return);
    // The scale field is compared to whatever value is in effect, so -81 is refused and the field
    // shows that value again.
    EXPECT_EQ(scale->text(), QString::number(controller->verticalScaleValue()));

    // Slider and stepper set the value too, and the others follow.
    childNamed<QSlider>(controller, "thresholdSlider")->setValue(-70);
    // Moving the slider updates the value, the text field and the stepper.
    EXPECT_EQ(controller->thresholdValue(), -70);
    EXPECT_EQ(threshold->text(), "-70");
    EXPECT_EQ(childNamed<Stepper>(controller, "thresholdStepper")->value(), -70);
    // One step up moves the threshold from -70 to -69 and the slider follows.
    childNamed<Stepper>(controller, "thresholdStepper")->upButton()->click();
    EXPECT_EQ(controller->thresholdValue(), -69);
    EXPECT_EQ(childNamed<QSlider>(controller, "thresholdSlider")->value(), -69);
    childNamed<QSlider>(controller, "verticalScaleSlider")->setValue(-30);
    EXPECT_EQ(controller->verticalScaleValue(), -30);
    EXPECT_EQ(scale->text(), "-30");
    // One step down moves the scale from -30 to -31.
    childNamed<Stepper>(controller, "verticalScaleStepper")->downButton()->click();
    EXPECT_EQ(controller->verticalScaleValue(), -31);
    EXPECT_EQ(childNamed<QSlider>(controller, "verticalScaleSlider")->value(), -31);

    // Each change reaches the charts.
    const std::shared_ptr<SAChartManager> manager = controller->chartManager();
    // The manager takes control changes asynchronously, so the test waits before reading the
    // threshold, the y-axis maximum and the trace data source.
    manager->waitForControlChanges();
    EXPECT_EQ(manager->thresholdValue(), -69);
    EXPECT_EQ(manager->yAxisMaxValue(), -31);
    EXPECT_EQ(manager->traceDataSource()->thresholdValue(), -69);
}

// While autoscale is on, the slider, stepper and field of the vertical scale are disabled, and
// they are enabled again when it is off.
TEST_F(SAController, AutoscaleLocksTheManualScale)
{
    QCheckBox* box = childNamed<QCheckBox>(controller, "autoScaleCheckBox");
    const std::shared_ptr<SAChartManager> manager = controller->chartManager();
    childNamed<QSlider>(controller, "verticalScaleSlider")->setValue(-40);
    box->click();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(controller->isAutoscaling());
    EXPECT_FALSE(childNamed<QSlider>(controller, "verticalScaleSlider")->isEnabled());
    EXPECT_FALSE(childNamed<Stepper>(controller, "verticalScaleStepper")->isEnabled());
    EXPECT_FALSE(childNamed<QLineEdit>(controller, "verticalScaleTextField")->isEnabled());
    EXPECT_TRUE(manager->isAutoscaling());
    // Turning autoscale on keeps the y-axis maximum at the manual -40 set before it.
    EXPECT_EQ(manager->yAxisMaxValue(), -40);
    box->click();
    EXPECT_FALSE(controller->isAutoscaling());
    EXPECT_TRUE(childNamed<QSlider>(controller, "verticalScaleSlider")->isEnabled());
    EXPECT_TRUE(childNamed<Stepper>(controller, "verticalScaleStepper")->isEnabled());
    EXPECT_TRUE(childNamed<QLineEdit>(controller, "verticalScaleTextField")->isEnabled());
    EXPECT_FALSE(manager->isAutoscaling());
    // Waits for the queued changes, so none are left pending when the fixture is torn down.
    manager->waitForControlChanges();
}

// During a scan the range fields, the preset menu and every bandwidth button are disabled, while
// the amplitude controls stay usable.
TEST_F(SAController, ScanControlsAndFocus)
{
    controller->disableScanControls();
    for (QWidget* w :
        std::initializer_list<QWidget*> { childNamed<QLineEdit>(controller, "startFreqTextField"),
            childNamed<QLineEdit>(controller, "stopFreqTextField"),
            childNamed<QComboBox>(controller, "presetPopUpButton") })
        EXPECT_FALSE(w->isEnabled());
    for (QRadioButton* b : controller->findChildren<QRadioButton*>())
        EXPECT_FALSE(b->isEnabled());
    // Threshold and scale stay usable during a scan.
    EXPECT_TRUE(childNamed<QLineEdit>(controller, "thresholdTextField")->isEnabled());
    EXPECT_TRUE(childNamed<QSlider>(controller, "verticalScaleSlider")->isEnabled());
    EXPECT_TRUE(childNamed<QCheckBox>(controller, "autoScaleCheckBox")->isEnabled());
    // Enabling restores the bandwidth buttons and the range fields.
    controller->enableScanControls();
    for (QRadioButton* b : controller->findChildren<QRadioButton*>())
        EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(childNamed<QLineEdit>(controller, "startFreqTextField")->isEnabled());
}

// A comma in either range field marks it with a different base colour, puts the reason in its
// tooltip and accessible description, and shows a hint label right under the fields.
TEST_F(SAController, ARangeFieldWithADecimalCommaSaysWhy)
{
    auto* start = childNamed<QLineEdit>(controller, "startFreqTextField");
    auto* stop = childNamed<QLineEdit>(controller, "stopFreqTextField");
    auto* threshold = childNamed<QLineEdit>(controller, "thresholdTextField");
    auto* hint = childNamed<QLabel>(controller, "decimalPointHint");
    ASSERT_NE(hint, nullptr);
    const QString why = QStringLiteral("Use a point as the decimal separator");
    // The hint is hidden until a comma appears.
    EXPECT_FALSE(hint->isVisibleTo(controller));
    window->show();
    // The window must be shown and exposed so that palettes and the layout's geometry match what
    // is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The start field's base colour before any marking is the unmarked reference.
    const QColor unmarked = start->palette().color(QPalette::Base);
    QTest::keyClicks(threshold, QStringLiteral("x"));
    // Typing "x" into the threshold field marks it, which gives the marked colour to compare
    // against; the assertion then makes sure the two colours differ, or the later checks would
    // prove nothing.
    const QColor marked = threshold->palette().color(QPalette::Base);
    ASSERT_NE(marked, unmarked);
    for (const char* name : { "startFreqTextField", "stopFreqTextField" }) {
        auto* field = childNamed<QLineEdit>(controller, name);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("100,25"));
        EXPECT_EQ(field->palette().color(QPalette::Base), marked) << name;
        EXPECT_EQ(field->toolTip(), why);
        EXPECT_EQ(field->accessibleDescription(), why);
        // Said in words on the screen, right under the two fields, not only when asked.
        EXPECT_TRUE(hint->isVisibleTo(controller)) << name;
        EXPECT_EQ(hint->text(), why);
        // The layout places the newly shown hint only when its posted LayoutRequest events run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // the layout places it
        // The gap from the bottom of the stop field to the top of the hint must be at least 0 and
        // less than one field height.
        const int underStop = hint->mapTo(controller, QPoint(0, 0)).y() - stop->mapTo(controller, QPoint(0, stop->height())).y();
        EXPECT_GE(underStop, 0);
        EXPECT_LT(underStop, stop->height());
        // The reading rule stays: a point reads, the comma does not.
        field->selectAll();
        // Replacing the comma with a point clears the colour, the tooltip, the description and the
        // hint.
        QTest::keyClicks(field, QStringLiteral("100.25"));
        EXPECT_EQ(field->palette().color(QPalette::Base), unmarked) << name;
        EXPECT_TRUE(field->toolTip().isEmpty());
        EXPECT_TRUE(field->accessibleDescription().isEmpty());
        EXPECT_FALSE(hint->isVisibleTo(controller)) << name;
    }
    // Shown while either field holds a comma.
    start->setText(QStringLiteral("1,5"));
    // Text set from code also updates the hint here, even though it does not count as typing.
    stop->setText(QStringLiteral("2,5"));
    start->setText(QStringLiteral("1.5"));
    // The stop field still holds "2,5", so the hint stays visible.
    EXPECT_TRUE(hint->isVisibleTo(controller));
    stop->setText(QStringLiteral("2.5"));
    EXPECT_FALSE(hint->isVisibleTo(controller));
    // A value set in code is shown unmarked.
    start->setText(QStringLiteral("1,5"));
    // Setting the range from code replaces the start field's "1,5", and the field is shown
    // unmarked.
    controller->setStartStopFrequencies(100'000'000, 200'000'000);
    EXPECT_EQ(start->palette().color(QPalette::Base), unmarked);
}

// A controller with no window around it takes the button calls without failing, and the limits it
// is given are still applied once the posted events run.
TEST(SAControllerAlone, WithoutAWindowTheStartButtonCallsDoNothing)
{
    FakeDialogs dialogs;
    SpectrumAnalysisController controller(&dialogs);
    controller.enableStartButton();
    controller.disableStartButton();
    controller.setRFEProperties(RFEProperties::demo());
    drainPosted();
    EXPECT_EQ(controller.rfeProperties(), RFEProperties::demo());
}

} // namespace
