/*
 * A typed test suite runs one contract over each of the application's modes, using the real parent
 * controller, the main window and the demo link. Contract<Mode> traits supply the only per-mode
 * parts: how to make a Start valid or refused, the refusal's title, any appearance check, the
 * field that should take the focus, and whether the mode offers a report. ModeContract starts the
 * window with registered defaults and a recording of report windows, then shows the mode by
 * clicking another segment and then its own. ModeTypes both feeds the suite and lets a separate
 * test check that every entry of the mode list is covered.
 */
#include "EndToEndWindow.h"
#include "modes/ChartManager.h"
#include "modes/MainMenu.h"
#include "modes/PDFReportSource.h"
#include "monitoring/LoggingController.h"
#include "monitoring/MonBandsController.h"
#include "monitoring/MonFreqsController.h"
#include "settings/UserDefaultsManager.h"
#include "shell/ModeList.h"
#include "shell/SegmentedControl.h"
#include "spectrum/SpectrumAnalysisController.h"
#include "support/RecordingReportWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>
#include <typeindex>

// What every mode must do for the shell, run over each of the application's modes through the
// real parent controller, main window and demo link. A mode's traits say how to make its Start
// valid or refused; everything else is the same test for all.
namespace {

// The primary template is only declared, so a mode with no specialisation cannot be added to the
// suite.
template <class Mode> struct Contract;

template <> struct Contract<SpectrumAnalysisController> {
    static constexpr bool offersReport = true;
    static void allowStart(SpectrumAnalysisController& mode, const QTemporaryDir&)
    {
        // Radio button 0 picks the first resolution bandwidth; this 100–130 MHz range sits inside
        // the demo analyzer's limits.
        mode.setStartStopFrequencies(100'000'000, 130'000'000);
        mode.setRBWRadioButtons(0);
    }
    // Above the demo analyzer's 2.7 GHz.
    static void refuseStart(SpectrumAnalysisController& mode)
    {
        mode.setStartStopFrequencies(3'000'000'000, 3'100'000'000);
    }
    // The refusal is the shared invalid-range message of ModeController.
    static QString refusal() { return ModeController::invalidRangeMessage; }
    static void checkAppearance(SpectrumAnalysisController&, ParentViewController&) { }
    static QWidget* firstResponder(SpectrumAnalysisController& mode)
    {
        // Looked up by object name, so renaming the field gives null, which the focus test catches
        // with its ASSERT_NE.
        return mode.findChild<QWidget*>(QStringLiteral("startFreqTextField"));
    }
};

// Shared by both monitoring modes; only store() differs between them, and it is specialised below.
template <class Mode> struct MonitoredContract {
    static constexpr bool offersReport = true;
    static void allowStart(Mode&, const QTemporaryDir&)
    {
        // Slots 0 and 1 are enabled and every other slot is disabled, so exactly two items are
        // monitored.
        for (std::int64_t slot = 0; slot < UserDefaultsManager::monFreqBandCount(); ++slot)
            store(slot, slot < 2);
    }
    static void refuseStart(Mode&)
    {
        // With every slot disabled there is nothing to monitor, and the mode refuses the Start.
        for (std::int64_t slot = 0; slot < UserDefaultsManager::monFreqBandCount(); ++slot)
            store(slot, false);
    }
    static void store(std::int64_t slot, bool enabled);
    static void checkAppearance(Mode&, ParentViewController&) { }
    static QWidget* firstResponder(Mode& mode) { return mode.thresholdTextField(); }
};

template <>
void MonitoredContract<MonFreqsController>::store(std::int64_t slot, bool enabled)
{
    // Slot 0 gives 110 MHz with id "1", and slot 1 gives 120 MHz with id "2"; the description is
    // left empty.
    const QString mhz = QString::number(110 + 10 * slot);
    UserDefaultsManager::sharedInstance().saveMonitoredFrequency(
        MonitoredFrequency(enabled, QString::number(slot + 1), mhz, QString()), slot);
}

template <>
void MonitoredContract<MonBandsController>::store(std::int64_t slot, bool enabled)
{
    // Bands are 2 MHz wide: slot 0 covers 110–112 and slot 1 covers 120–122.
    const int start = 110 + 10 * static_cast<int>(slot);
    UserDefaultsManager::sharedInstance().saveMonitoredBand(MonitoredBand(enabled, QString::number(slot + 1),
                                                                QString::number(start), QString::number(start + 2), QString()),
        slot);
}

template <> struct Contract<MonFreqsController> : MonitoredContract<MonFreqsController> {
    static QString refusal() { return QStringLiteral("No Frequencies to Monitor"); }
};

template <> struct Contract<MonBandsController> : MonitoredContract<MonBandsController> {
    static QString refusal() { return QStringLiteral("No Bands to Monitor"); }
};

template <> struct Contract<LoggingController> {
    static constexpr bool offersReport = false;
    static void allowStart(LoggingController& mode, const QTemporaryDir& folder)
    {
        // Inside the per-test temporary folder, so the log is removed together with the folder.
        mode.setLogFileURL(folder.filePath(QStringLiteral("contract.csv")));
    }
    // No path at all, which the mode refuses with its missing-path message.
    static void refuseStart(LoggingController& mode) { mode.setLogFileURL(std::nullopt); }
    static QString refusal() { return LoggingController::missingPathMessage; }
    // Shown while idle, the mode takes the range last set in spectrum analysis.
    static void checkAppearance(LoggingController& mode, ParentViewController& parent)
    {
        EXPECT_EQ(mode.startFrequencyHz(), parent.currentSALogStartHz());
        EXPECT_EQ(mode.stopFrequencyHz(), parent.currentSALogStopHz());
        // Without this check, two empty optionals would pass both equalities above.
        EXPECT_TRUE(mode.startFrequencyHz().has_value());
    }
};

template <class Mode> class ModeContract : public EndToEndWindow {
protected:
    using Traits = Contract<Mode>;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Defaults are registered before the window is made, so each mode reads a complete store.
        UserDefaultsManager::sharedInstance().registerDefaultValues();
        // Report requests from the window land in reports, which the report test inspects.
        reportWindows = &reports;
        ASSERT_NO_FATAL_FAILURE(start(true));
        // Spectrum analysis is shown first and takes the demo link's limits.
        ASSERT_TRUE(waitUntil([&] { return button()->isEnabled(); })) << "the mode shown first: " << startStaysOff;
        show();
    }

    // The mode, shown by its segment of the mode switcher (after another's) and ready to start.
    void show()
    {
        ASSERT_GE(index(), 0);
        // Another segment is clicked first, so the click on this one is a real switch even for
        // spectrum analysis, which is already shown.
        window->segmentedControl()->segment(other())->click();
        window->segmentedControl()->segment(index())->click();
        mode = dynamic_cast<Mode*>(parent->shownMode());
        ASSERT_NE(mode, nullptr) << "its segment does not show the mode of its entry";
        ASSERT_TRUE(waitUntil([&] { return button()->isEnabled(); })) << startStaysOff;
    }

    // The mode's place in the application's list, and the place after it.
    static int index() { return placeOf<Mode>(); }
    // The place after the mode, wrapping around: with four modes, place 3 gives 0.
    static int other() { return (index() + 1) % static_cast<int>(ModeList::all().size()); }

    // The scan the mode charts has arrived: a whole scan of the range the mode asked for.
    bool scansArrived() const
    {
        // The chart manager is null until the mode hands one over, and its scan is null until
        // setupCharts has run.
        const std::shared_ptr<ChartManager> manager = mode->sharedChartManager();
        const std::shared_ptr<ScanProperties> scan = manager ? manager->scanProperties() : nullptr;
        // The start frequency must match, so a scan of some other range does not count; the
        // amplitudes must be non-empty, so the scan has actually been filled.
        return scan && scan->startFreqHz() == mode->startFrequencyHz() && !scan->snapshot().amplitudes->empty();
    }

    void startScan()
    {
        Traits::allowStart(*mode, folder);
        button()->click();
        ASSERT_TRUE(waitUntil([&] { return window->isCollectingData() && button()->isEnabled(); }))
            << "Start did not reach the parent controller: on a valid range the mode's prepareForScan() must "
               "call startCollecting()";
        ASSERT_TRUE(waitUntil([&] { return scansArrived(); }))
            << "no scan reached the mode's charts: the mode must hand its chart manager to setChartManager(), "
               "and its setupCharts() must prepare that manager for the scan";
    }

    void stopScan()
    {
        // Stop takes effect within the click, so the state is checked at once, without waiting.
        button()->click();
        EXPECT_FALSE(window->isCollectingData());
        EXPECT_TRUE(button()->isEnabled());
        EXPECT_EQ(button()->text(), "Start");
        EXPECT_TRUE(window->segmentedControl()->isEnabled());
        // The link itself has been told to stop reading, not only the window.
        EXPECT_FALSE(parent->rfeDataSource()->continueReading());
    }

    static constexpr const char* startStaysOff
        = "Start stays disabled once the analyzer's limits reached the mode: its limitsArrived() must enable Start";

    QTemporaryDir folder;
    RecordingReportWindows reports;
    Mode* mode = nullptr;
};

// The modes the contract runs over; every mode of the application's list must be among them.
template <class... Modes> struct ModeTypes {
    using Suite = ::testing::Types<Modes...>;
    static std::set<std::type_index> types() { return { typeid(Modes)... }; }
};
using ApplicationModes = ModeTypes<SpectrumAnalysisController, MonFreqsController, MonBandsController, LoggingController>;
TYPED_TEST_SUITE(ModeContract, ApplicationModes::Suite);

TEST(ModeContractSuite, RunsOverEveryModeOfTheList)
{
    for (const ModeEntry& mode : ModeList::all())
        EXPECT_EQ(ApplicationModes::types().count(mode.type), 1U) << mode.title.toStdString();
}

TYPED_TEST(ModeContract, StartReachesTheParentScansArriveAndStopStops)
{
    ASSERT_NO_FATAL_FAILURE(this->startScan());
    // The switcher is locked while collecting.
    EXPECT_EQ(this->window->segmentedControl()->isEnabled(), false);
    this->stopScan();
    // Again, after a Stop: the same mode starts a new collection.
    ASSERT_NO_FATAL_FAILURE(this->startScan());
    this->stopScan();
}

TYPED_TEST(ModeContract, ARefusedStartShowsItsAlertAndEnablesStartAgain)
{
    using Traits = typename TestFixture::Traits;
    Traits::refuseStart(*this->mode);
    // The fixture records sheets instead of showing them; a refusal adds exactly one, attached to
    // the main window.
    const std::size_t before = this->dialogs.sheets.size();
    this->button()->click();
    ASSERT_EQ(this->dialogs.sheets.size(), before + 1)
        << "the mode's prepareForScan() must call refuseStart() on a Start it refuses";
    EXPECT_EQ(this->dialogs.sheets.back().message, Traits::refusal());
    EXPECT_EQ(this->dialogs.sheets.back().window, this->window.get());
    // Until the sheet is dismissed Start stays off; then it is on and the window idle.
    EXPECT_FALSE(this->button()->isEnabled());
    this->dialogs.dismissLastSheet();
    EXPECT_TRUE(this->button()->isEnabled());
    EXPECT_FALSE(this->window->isCollectingData());
    EXPECT_TRUE(this->window->segmentedControl()->isEnabled());
    // The refusal cost nothing: a valid Start works at once.
    ASSERT_NO_FATAL_FAILURE(this->startScan());
    this->stopScan();
}

TYPED_TEST(ModeContract, SwitchingModesMidScanHandsTheLinkOverAndComesBack)
{
    ASSERT_NO_FATAL_FAILURE(this->startScan());
    const int other = this->other();
    // The switch goes through the parent controller, because the switcher's segments are locked
    // while collecting; the link's sub-scan delegate moves to the child shown now.
    this->parent->switchChildViewController(other);
    EXPECT_EQ(this->parent->rfeDataSource()->subscanDelegate().get(), this->parent->childViewController(other));
    // The mode shown now takes the limits and enables the button, which then stops the scan.
    ASSERT_TRUE(waitUntil([&] { return this->button()->isEnabled(); }))
        << ModeList::all().at(static_cast<std::size_t>(other)).title.toStdString() << ": " << this->startStaysOff;
    this->button()->click();
    EXPECT_FALSE(this->window->isCollectingData());
    // Back on the first mode, the delegate must return to it before the new Start.
    this->parent->switchChildViewController(this->index());
    ASSERT_TRUE(waitUntil([&] { return this->button()->isEnabled(); })) << this->startStaysOff;
    EXPECT_EQ(this->parent->rfeDataSource()->subscanDelegate().get(), this->mode);
    ASSERT_NO_FATAL_FAILURE(this->startScan());
    this->stopScan();
}

TYPED_TEST(ModeContract, ShowingTheModeRunsItsAppearanceAndFocusRule)
{
    EXPECT_TRUE(this->mode->isVisible());
    // Only the mode's own view is visible; every other child's view is hidden.
    for (int i = 0; i < static_cast<int>(ModeList::all().size()); ++i) {
        if (i != this->index()) {
            EXPECT_FALSE(this->parent->childViewController(i)->view()->isVisible()) << i;
        }
    }
    EXPECT_TRUE(this->mode->rfeProperties().has_value());
    TestFixture::Traits::checkAppearance(*this->mode, *this->parent);
    // Focus only lands in the active window, so the window is activated before waiting for the
    // field.
    QApplication::setActiveWindow(this->window.get());
    // focusWhenShown is read from the mode class itself; modes that do not declare it skip the
    // focus check.
    if constexpr (TypeParam::focusWhenShown) {
        QWidget* field = TestFixture::Traits::firstResponder(*this->mode);
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(waitUntil([&] { return field->hasFocus(); }))
            << "the mode declares focusWhenShown: its view's focus proxy must be this field";
    }
}

TYPED_TEST(ModeContract, CreateReportOpensTheModesReportWhereItOffersOne)
{
    using Traits = typename TestFixture::Traits;
    // The action's enabled state and the mode's being a PDFReportSource must both agree with the
    // trait.
    EXPECT_EQ(this->window->createReportAction()->isEnabled(), Traits::offersReport);
    EXPECT_EQ(dynamic_cast<PDFReportSource*>(this->mode) != nullptr, Traits::offersReport);
    // Triggered in both cases, so a mode without a report is shown to open nothing.
    this->window->createReportAction()->trigger();
    if (!Traits::offersReport) {
        EXPECT_TRUE(this->reports.opened.empty());
        return;
    }
    ASSERT_EQ(this->reports.opened.size(), 1U);
    EXPECT_EQ(this->reports.opened[0].mode, std::type_index(typeid(TypeParam)));
    // The report receives the same chart manager the mode charts with.
    EXPECT_EQ(this->reports.opened[0].chartManager, this->mode->sharedChartManager());
    EXPECT_EQ(this->reports.opened[0].window, this->window.get());
}

} // namespace
