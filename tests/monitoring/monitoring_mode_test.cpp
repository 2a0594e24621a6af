/*
 * Runs every monitoring mode in Modes through the same typed fixture and checks what a user sees
 * and what the mode hands on. The areas covered are the threshold controls, scan planning and
 * refused starts, analyzer limits arriving from another thread, the list editor, report opening
 * and the chart layout. Each test works on this->mode and reads the results from the fixture's
 * window, parent and dialogs records. Work the mode posts shows up only after drainPosted runs it.
 * Under gives each kind's helpers for stored items, the stored threshold, building items and
 * dismissing the editor.
 */
#include "MonitoringModeFixture.h"
#include "modes/CustomDividerSplitView.h"
#include "modes/Stepper.h"
#include "monitoring/MonitoredListEditor.h"
#include "platform/chartkit/ChartView.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>
#include <QTest>
#include <thread>

namespace montest {
namespace {

template <class Mode> using ModeTest = MonitoringMode<Mode>;
// Each TYPED_TEST below is instantiated once per type in Modes, with TypeParam naming the
// controller.
TYPED_TEST_SUITE(ModeTest, Modes);

TYPED_TEST(ModeTest, TheThresholdControlsShowOneWholeValue)
{
    using Under = typename TestFixture::Under;
    auto* mode = this->mode;
    // The slider, the stepper, the mode and its chart manager must all agree on one integer value
    // after every change; the text field is checked on its own because it may still hold raw typed
    // text.
    const auto shows = [mode](std::int64_t value) {
        EXPECT_EQ(mode->thresholdValue(), value);
        EXPECT_EQ(mode->thresholdSlider()->value(), value);
        EXPECT_EQ(mode->thresholdStepper()->value(), value);
        EXPECT_EQ(mode->chartManager()->thresholdValue(), value);
    };
    // The stored default.
    shows(-70);
    EXPECT_EQ(mode->thresholdTextField()->text(), QStringLiteral("-70"));

    mode->thresholdSlider()->setValue(-50);
    shows(-50);
    EXPECT_EQ(mode->thresholdTextField()->text(), QStringLiteral("-50"));
    mode->thresholdStepper()->stepUp();
    shows(-49);
    EXPECT_EQ(mode->thresholdTextField()->text(), QStringLiteral("-49"));

    // Text entered at once (pasted): a number from -120 to 0 counts, truncated; anything else
    // changes nothing. When editing ends the field shows the value in effect.
    struct Typed {
        const char* text;
        std::int64_t threshold;
        const char* field;
    };
    // Worked cases: "-0.9" truncates toward zero to 0, and "-120.5" to -120. "abc", "-" and "5"
    // leave the previous -120 in effect. "-7e1" is read with its exponent as -70.
    for (const Typed& typed : { Typed { "-70.5", -70, "-70" }, Typed { "-0.9", 0, "0" },
             Typed { "-120", -120, "-120" }, Typed { "-120.5", -120, "-120" }, Typed { "abc", -120, "-120" },
             Typed { "-", -120, "-120" }, Typed { "5", -120, "-120" }, Typed { "-7e1", -70, "-70" } }) {
        mode->thresholdTextField()->selectAll();
        mode->thresholdTextField()->insert(QString::fromLatin1(typed.text));
        SCOPED_TRACE(typed.text);
        shows(typed.threshold);
        // Until Return ends editing, the field keeps exactly what was inserted, even when that
        // text was refused.
        EXPECT_EQ(mode->thresholdTextField()->text(), QString::fromLatin1(typed.text));
        QTest::keyClick(mode->thresholdTextField(), Qt::Key_Return);
        EXPECT_EQ(mode->thresholdTextField()->text(), QString::fromLatin1(typed.field));
    }

    // Typed key by key, every step that is a number counts at once; -121 stops at -12.
    mode->thresholdTextField()->selectAll();
    // The keystrokes give "-", "-1", "-12" and "-121". The bare "-" is no number, -1 and -12 are
    // accepted in turn, and -121 is below -120, so -12 remains in effect.
    QTest::keyClicks(mode->thresholdTextField(), QStringLiteral("-121"));
    shows(-12);
    QTest::keyClick(mode->thresholdTextField(), Qt::Key_Return);
    EXPECT_EQ(mode->thresholdTextField()->text(), QStringLiteral("-12"));
    mode->thresholdTextField()->selectAll();
    QTest::keyClicks(mode->thresholdTextField(), QStringLiteral("-85"));
    shows(-85);
    EXPECT_EQ(mode->thresholdTextField()->text(), QStringLiteral("-85"));

    // Stored only when asked to.
    EXPECT_EQ(Under::storedThreshold(), -70);
    mode->saveCurrentSettings();
    EXPECT_EQ(Under::storedThreshold(), -85);
    // The value is written straight to settings and bypasses the controls, so only refreshSettings
    // can bring -33 into view.
    Under::Kind::storeThreshold(-33);
    mode->refreshSettings();
    shows(-33);
}

TYPED_TEST(ModeTest, StartPlansTheScanSavesTheThresholdAndHandsTheItemsToTheCharts)
{
    using Under = typename TestFixture::Under;
    auto* mode = this->mode;
    // Nothing planned yet: no values at all.
    EXPECT_TRUE(mode->getScanParameters().empty());

    mode->setRFEProperties(RFEProperties::demo());
    EXPECT_TRUE(this->window->button->isEnabled());
    // Slot 1 is disabled and slot 3 lies above the demo analyzer's 2700 MHz maximum, so only slots
    // 0 and 2 should survive planning.
    Under::Kind::store(Under::item(true, 1, "100"), 0);
    Under::Kind::store(Under::item(false, 2, "500"), 1);
    Under::Kind::store(Under::item(true, 3, "110"), 2);
    Under::Kind::store(Under::item(true, 4, "5000"), 3);
    mode->thresholdSlider()->setValue(-55);
    // The button is turned off before the start, as a press would do, so the later enabled checks
    // show that the mode gives it back.
    this->window->button->setEnabled(false);
    mode->prepareForScan();

    const std::uint64_t stopHz = std::is_same_v<TypeParam, MonFreqsController> ? 113'000'000 : 123'000'000;
    const ScanParameters expected { { ScanParameterKey::startFrequency, 97'000'000 },
        { ScanParameterKey::stopFrequency, stopHz }, { ScanParameterKey::rbw, 250'000 } };
    ASSERT_EQ(this->parent->started.size(), 1u);
    EXPECT_EQ(this->parent->started[0], expected);
    // No sheet means the start was accepted; the threshold is saved as part of starting, without
    // an explicit save.
    EXPECT_TRUE(this->dialogs.sheets.empty());
    EXPECT_EQ(Under::storedThreshold(), -55);
    EXPECT_EQ(mode->getScanParameters(), expected);
    const auto kept = mode->validMonitoredItems();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], Under::item(true, 1, "100"));
    EXPECT_EQ(kept[1], Under::item(true, 3, "110"));

    // The link's set-up hands those items to the chart manager.
    mode->setupCharts(97'000'000, stopHz, 28'000'000, 1, 112);
    EXPECT_EQ(mode->chartManager()->monitoredItems(), kept);
    ASSERT_TRUE(mode->chartManager()->scanProperties());
    EXPECT_EQ(mode->chartManager()->scanProperties()->stopFreqHz(), stopHz);
}

TYPED_TEST(ModeTest, ARefusedStartShowsASheetAndGivesTheButtonBackWhenItCloses)
{
    using Under = typename TestFixture::Under;
    auto* mode = this->mode;
    // Before the analyzer's limits are known: the alert without its text.
    Under::Kind::store(Under::item(true, 1, "100"), 0);
    // The analyzer limits have not been set here, so nothing can be admitted and the refusal
    // carries no informative text.
    mode->prepareForScan();
    ASSERT_EQ(this->dialogs.sheets.size(), 1u);
    EXPECT_EQ(this->dialogs.sheets[0].window, this->window.get());
    EXPECT_EQ(this->dialogs.sheets[0].message, QString::fromLatin1(Under::noItemsMessage()));
    EXPECT_TRUE(this->dialogs.sheets[0].informativeText.isEmpty());
    EXPECT_FALSE(this->window->button->isEnabled());
    this->dialogs.dismissLastSheet();
    // The button comes back only once the posted work runs, not directly when the sheet is
    // dismissed.
    this->drainPosted();
    EXPECT_TRUE(this->window->button->isEnabled());
    EXPECT_TRUE(this->parent->started.empty());
    EXPECT_TRUE(mode->getScanParameters().empty());

    // With limits and nothing they admit: the text names them.
    mode->setRFEProperties(RFEProperties::demo());
    // 3000 MHz lies above the demo maximum of 2700 MHz, so the start is refused even though limits
    // are now known.
    Under::Kind::store(Under::item(true, 1, "3000"), 0);
    mode->prepareForScan();
    ASSERT_EQ(this->dialogs.sheets.size(), 2u);
    EXPECT_TRUE(
        this->dialogs.sheets[1].informativeText.endsWith(QLatin1String(" between 15 and 2700 MHz.")));
    EXPECT_TRUE(this->parent->started.empty());
}

TYPED_TEST(ModeTest, LimitsFromAnotherThreadReachTheModeOnItsOwnThread)
{
    auto* mode = this->mode;
    std::thread link([mode] { mode->setRFEProperties(RFEProperties::demo()); });
    // After join the call has returned, yet the mode's state on this thread is still unchanged
    // until drainPosted runs the posted step.
    link.join();
    // Nothing changed yet on this thread; the limits arrive with the posted step.
    EXPECT_EQ(mode->rfeProperties(), std::nullopt);
    EXPECT_FALSE(this->window->button->isEnabled());
    this->drainPosted();
    EXPECT_EQ(mode->rfeProperties(), RFEProperties::demo());
    EXPECT_TRUE(this->window->button->isEnabled());
}

TYPED_TEST(ModeTest, TheEditorOpensWithTheModesLimitsAndItsRefusalsAreListed)
{
    using Under = typename TestFixture::Under;
    using Record = typename Under::Kind::Record;
    auto* mode = this->mode;
    // The focus checks further down need an active window, because focus is not given to widgets
    // in an inactive one.
    this->window->show();
    this->window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(this->window.get()));
    mode->setRFEProperties(RFEProperties::demo());

    mode->disableScanControls();
    EXPECT_FALSE(mode->editButton()->isEnabled());
    mode->enableScanControls();
    mode->editButton()->click();
    auto* editor = this->window->template findChild<MonitoredListEditor*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(dynamic_cast<MonitoredListEditorOf<typename Under::Kind>*>(editor)->rfeProperties(),
        RFEProperties::demo());
    MonitoredListModel* model = editor->model();
    // Row 4 is enabled and set to 3000 MHz, above the demo maximum, so saving produces exactly one
    // refused entry.
    model->setData(model->index(4, MonitoredListModel::kEnabledColumn), Qt::Checked, Qt::CheckStateRole);
    model->setData(
        model->index(4, MonitoredListModel::kFirstValueColumn), QStringLiteral("3000"), Qt::EditRole);
    editor->saveButton()->click();
    // The mode is the editor's delegate: it lists the refused entry, then focuses the threshold.
    ASSERT_EQ(this->dialogs.alerts.size(), 1u);
    const QString listed = std::is_same_v<TypeParam, MonFreqsController> ? QStringLiteral("5 (3000 MHz)")
                                                                         : QStringLiteral("5 (3000 - 0 MHz)");
    // Only the text after the first "\r\n\n" separator is compared; for this row it is the refused
    // entry, listed as 5.
    EXPECT_EQ(this->dialogs.alerts[0].informativeText.section(QLatin1String("\r\n\n"), 1), listed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return mode->thresholdTextField()->hasFocus(); }, 5000));

    // Save without a list changes nothing; Cancel focuses the threshold field, without an alert.
    mode->editButton()->setFocus();
    // The argument 1 saves and 0 cancels. Saving with no list leaves focus where it was, while
    // Cancel and saving an empty list both move focus to the threshold field and raise no new
    // alert.
    Under::dismiss(mode, 1, std::nullopt);
    EXPECT_TRUE(mode->editButton()->hasFocus());
    Under::dismiss(mode, 0, std::nullopt);
    EXPECT_TRUE(mode->thresholdTextField()->hasFocus());
    mode->editButton()->setFocus();
    Under::dismiss(mode, 1, std::vector<Record> {});
    EXPECT_TRUE(mode->thresholdTextField()->hasFocus());
    EXPECT_EQ(this->dialogs.alerts.size(), 1u);
}

TYPED_TEST(ModeTest, CreateReportOpensTheReportOfItsKindOverTheLiveCharts)
{
    this->mode->createPDFReport();
    ASSERT_EQ(this->parent->reports.opened.size(), 1u);
    const auto& opened = this->parent->reports.opened[0];
    // The report is chosen by the mode's concrete type and drawn over the mode's live chart
    // manager, not a copy of it.
    EXPECT_EQ(opened.mode, std::type_index(typeid(TypeParam)));
    EXPECT_EQ(opened.chartManager, this->mode->chartManager());
    EXPECT_EQ(opened.window, this->window.get());
}

TYPED_TEST(ModeTest, TheChartsShareTheHeightAndStopEmptiesTheProgressBar)
{
    auto* mode = this->mode;
    this->window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(this->window.get()));
    const QList<int> sizes = mode->customDividerSplitView()->sizes();
    ASSERT_EQ(sizes.size(), 2);
    // Both panes get half the splitter height, within one pixel for odd totals, and each pane must
    // be taller than 100 pixels.
    EXPECT_LE(std::abs(sizes[0] - sizes[1]), 1);
    EXPECT_GT(sizes[0], 100);

    mode->subscanProgressIndicator()->setValue(60);
    mode->scanStopped();
    EXPECT_EQ(mode->subscanProgressIndicator()->value(), 0);
}

} // namespace
} // namespace montest
