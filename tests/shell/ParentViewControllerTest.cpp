/*
 * Tests of the parent controller with the Shell fixture's fakes: a demo or serial link, four
 * recording fake modes, fake ports, dialogs and terminations. start(true) starts in demo mode, and
 * start(false) looks for an analyzer among the fake ports. Each test then clicks segments, the
 * Start button or menu items, and checks the ordered log, the button's state and which menu items
 * are enabled. The tests pin down the order a mode switch keeps: cancel the link, make the new
 * mode its subscan delegate, then pass the limits if known. The later tests build the
 * application's own modes from ModeList to check their items, their default range and their places
 * in the switcher.
 */
#include "ShellFixture.h"
#include "monitoring/LoggingController.h"
#include "monitoring/MonBandsController.h"
#include "monitoring/MonFreqsController.h"
#include "spectrum/SpectrumAnalysisController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Demo start makes one link and all four modes, then switches to mode 0 as any switch does. The
// Start button ends enabled because the demo limits are known.
TEST_F(Shell, DemoStartUpMakesOneDemoLinkAndShowsSpectrumAnalysisWithItsLimits)
{
    start(true);
    // "(button disabled)" records that the button was still disabled when the mode got its limits;
    // it is enabled only after that.
    EXPECT_THAT(log,
        ElementsAre("make demo link", "make mode 0", "make mode 1", "make mode 2", "make mode 3",
            "link: cancel", "link: set delegate", "mode 0: setRFEProperties (button disabled)"));
    EXPECT_EQ(parent->currentChildViewControllerIndex(), 0);
    EXPECT_EQ(link()->subscanDelegate().get(), static_cast<SubscanDelegate*>(modes[0]));
    EXPECT_EQ(modes[0]->limits, RFEProperties::demo());
    // isVisibleTo(parent) tests visibility relative to the parent, so it holds even before the
    // window itself is on screen.
    EXPECT_TRUE(modes[0]->isVisibleTo(parent));
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(modes[i]->isVisibleTo(parent)) << i;
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_EQ(button()->text(), QStringLiteral("Start"));

    // Showing the window again keeps the link and the modes.
    log.clear();
    // Showing the window again must not rerun start-up: no new link, no new mode and no new
    // switch.
    window->hide();
    window->show();
    QCoreApplication::processEvents();
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(links.size(), 1u);
}

// Detection takes the first port, in list order, whose vendor id is 0x10C4. Ports with another id
// or no id are skipped, and with no such port the application ends.
TEST_F(Shell, DetectionTakesTheFirstPortOfTheAnalyzersVendor)
{
    struct Case {
        const char* name;
        QList<SerialPortInfo> ports;
        const char* linkPort; // null: no analyzer
    };
    // In "two analyzers", ttyUSB3 is listed first and is the one chosen, so list order decides,
    // not the port name.
    const Case cases[] = {
        { "none", {}, nullptr },
        { "other vendor", { port("/dev/ttyUSB0", 0x0403), port("/dev/ttyS0", std::nullopt) }, nullptr },
        { "one", { port("/dev/ttyS0", std::nullopt), port("/dev/ttyUSB1", 0x10C4) }, "/dev/ttyUSB1" },
        { "two analyzers", { port("/dev/ttyUSB3", 0x10C4), port("/dev/ttyUSB2", 0x10C4) }, "/dev/ttyUSB3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's records are cleared so that each case starts from nothing.
        log.clear();
        links.clear();
        modes.clear();
        dialogs.alerts.clear();
        terminations.clear();
        ports.ports = c.ports;
        // false makes start-up detect an analyzer among ports.ports instead of making the demo
        // link.
        start(false);
        if (c.linkPort) {
            EXPECT_EQ(log.front(), std::string("make serial link on ") + c.linkPort);
            EXPECT_TRUE(parent->isRfExplorerAttached());
            EXPECT_EQ(parent->currentChildViewControllerIndex(), 0);
            EXPECT_THAT(terminations, IsEmpty());
            // No limits yet: the button stays disabled until the analyzer reports them.
            EXPECT_FALSE(button()->isEnabled());
        } else {
            // With no analyzer the user is told, the application ends with code 1, no data source
            // is set and no mode is shown (index -1).
            ASSERT_EQ(dialogs.alerts.size(), 1u);
            EXPECT_EQ(dialogs.alerts[0].message, QStringLiteral("INTERNAL ERROR"));
            EXPECT_EQ(dialogs.alerts[0].informativeText,
                QStringLiteral("An RF Explorer device was not detected. The application will now exit."));
            EXPECT_THAT(terminations, ElementsAre(1));
            EXPECT_EQ(parent->rfeDataSource(), nullptr);
            EXPECT_EQ(parent->currentChildViewControllerIndex(), -1);
        }
        // Drops the window built by this case's start, so the next case builds its own.
        window.reset();
    }
}

// A switch disables the button, cancels the link, makes the new mode the link's subscan delegate
// and then gives it the limits, after which the button is enabled again.
TEST_F(Shell, ModeSwitchDisablesTheButtonCancelsSetsTheDelegateThenPassesTheLimits)
{
    start(true);
    log.clear();
    clickSegment(2);
    EXPECT_THAT(
        log, ElementsAre("link: cancel", "link: set delegate", "mode 2: setRFEProperties (button disabled)"));
    EXPECT_EQ(parent->currentChildViewControllerIndex(), 2);
    EXPECT_EQ(link()->subscanDelegate().get(), static_cast<SubscanDelegate*>(modes[2]));
    EXPECT_TRUE(modes[2]->isVisibleTo(parent));
    EXPECT_FALSE(modes[0]->isVisibleTo(parent));
    EXPECT_TRUE(button()->isEnabled());

    // The mode already shown: nothing at all.
    log.clear();
    // Switching to the mode already shown returns at once. Nothing is logged, and the button stays
    // disabled as set by hand.
    button()->setEnabled(false);
    parent->switchChildViewController(2);
    EXPECT_THAT(log, IsEmpty());
    EXPECT_FALSE(button()->isEnabled());
}

// With recordAppearance set, mode 3 logs viewWillAppear while still hidden and viewDidAppear once
// shown, both before the link is cancelled.
TEST_F(Shell, ModeSwitchCallsTheAppearanceHooksAroundTheShowBeforeThePassingOfTheLimits)
{
    start(true);
    modes[3]->recordAppearance = true;
    log.clear();
    clickSegment(3);
    EXPECT_THAT(log,
        ElementsAre("mode 3: viewWillAppear (hidden)", "mode 3: viewDidAppear (shown)", "link: cancel",
            "link: set delegate", "mode 3: setRFEProperties (button disabled)"));

    // Hiding and showing the window is no appearance of the mode.
    log.clear();
    window->hide();
    window->show();
    QCoreApplication::processEvents();
    EXPECT_THAT(log, IsEmpty());
}

// A serial start knows no limits until the analyzer reports them. A switch then stops after
// setting the delegate, with no setRFEProperties, and the button, enabled by hand here, ends
// disabled.
TEST_F(Shell, ModeSwitchWithoutKnownLimitsLeavesTheButtonDisabled)
{
    ports.ports = { port("/dev/ttyUSB0", 0x10C4) };
    start(false);
    ASSERT_NE(link(), nullptr);
    button()->setEnabled(true);
    log.clear();
    clickSegment(1);
    EXPECT_THAT(log, ElementsAre("link: cancel", "link: set delegate"));
    EXPECT_FALSE(button()->isEnabled());

    // Once the analyzer has reported, the next switch passes its limits on.
    link()->setLimits(serialLimits());
    // Now that the link holds limits, this switch passes them to mode 3 and enables the button.
    clickSegment(3);
    EXPECT_EQ(modes[3]->limits, serialLimits());
    EXPECT_TRUE(button()->isEnabled());
}

// Start prepares the mode, starts the link with the mode's values and then locks the mode's
// controls. The window collects, the button reads Stop, and the switcher and the report and
// reference items are off.
TEST_F(Shell, StartAndStopDriveTheLinkTheModeAndTheWindow)
{
    start(true);
    log.clear();
    button()->click();
    EXPECT_THAT(log,
        ElementsAre("mode 0: prepareForScan", "link: start 100000000 200000000 50000",
            "mode 0: disableScanControls"));
    EXPECT_TRUE(window->isCollectingData());
    EXPECT_EQ(button()->text(), QStringLiteral("Stop"));
    EXPECT_FALSE(window->segmentedControl()->isEnabled());
    EXPECT_EQ(reportAndReferenceItems(), std::pair(false, false));
    // Disabled by the press until the scan has been set up.
    EXPECT_FALSE(button()->isEnabled());
    // completeStart marks the scan as set up. Only then is the button enabled again.
    link()->completeStart();
    EXPECT_TRUE(button()->isEnabled());

    log.clear();
    // Stop undoes this in order: reading stops before the mode unlocks its controls and hears the
    // scan stopped.
    button()->click();
    EXPECT_THAT(log, ElementsAre("link: stop reading", "mode 0: enableScanControls", "mode 0: scanStopped"));
    EXPECT_FALSE(window->isCollectingData());
    EXPECT_EQ(button()->text(), QStringLiteral("Start"));
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_TRUE(window->segmentedControl()->isEnabled());
    EXPECT_EQ(reportAndReferenceItems(), std::pair(true, true));

    // A mode that cannot go on stops the collection as Stop does; while idle that is nothing.
    button()->click();
    link()->completeStart();
    log.clear();
    // A mode asking to stop does what Stop does.
    parent->stopDataCollection();
    EXPECT_THAT(log, ElementsAre("link: stop reading", "mode 0: enableScanControls", "mode 0: scanStopped"));
    EXPECT_FALSE(window->isCollectingData());
    EXPECT_EQ(button()->text(), QStringLiteral("Start"));
    EXPECT_TRUE(button()->isEnabled());
    log.clear();
    // A second call while already idle logs nothing.
    parent->stopDataCollection();
    EXPECT_THAT(log, IsEmpty());
}

// Items whose action the shown mode does not offer are off; a scan also locks the report, the
// comparison, the reference trace and profile loading. The editors and the profile saving work
// on the parent controller, in every mode.
TEST_F(Shell, TheMenuOffersWhatTheShownModeServesAndLocksWhatAScanWouldUpset)
{
    start(true);
    struct Case {
        int mode;
        std::vector<bool> idle;
        std::vector<bool> collecting;
    };
    // Each vector follows modeItems() in order. Mode 3 serves no item, modes 1 and 2 only the
    // first, and mode 0 all five; a scan in mode 0 leaves only the second and third on.
    const Case cases[] = {
        { 3, { false, false, false, false, false }, { false, false, false, false, false } },
        { 2, { true, false, false, false, false }, { false, false, false, false, false } },
        { 1, { true, false, false, false, false }, { false, false, false, false, false } },
        { 0, { true, true, true, true, true }, { false, true, true, false, false } },
    };
    // Load profile, save profile and the two editors. Of these, only loading is switched off while
    // a scan runs.
    auto parentItems = [&] {
        return std::vector<bool> { window->menuActions()->loadProfileAction()->isEnabled(),
            window->menuActions()->saveProfileAction()->isEnabled(), window->menuActions()->editMonFreqsAction()->isEnabled(),
            window->menuActions()->editMonBandsAction()->isEnabled() };
    };
    for (const Case& c : cases) {
        clickSegment(c.mode);
        EXPECT_EQ(modeItems(), c.idle) << "switched to " << c.mode;
        EXPECT_EQ(parentItems(), std::vector<bool>(4, true)) << c.mode;
        button()->click();
        link()->completeStart();
        EXPECT_EQ(modeItems(), c.collecting) << "collecting in " << c.mode;
        EXPECT_EQ(parentItems(), (std::vector<bool> { false, true, true, true })) << c.mode;
        // A profile cannot be loaded under the running scan.
        log.clear();
        // The load item is triggered under the running scan and must log nothing, not even its
        // chooser.
        window->menuActions()->loadProfileAction()->trigger();
        EXPECT_THAT(log, IsEmpty());
        button()->click();
        EXPECT_EQ(modeItems(), c.idle) << "stopped in " << c.mode;
        EXPECT_EQ(parentItems(), std::vector<bool>(4, true)) << c.mode;
    }
}

// Items are matched by exact title. The added "Remove Reference Trace" item is locked and freed
// with the scan, while a title that differs only by its ellipsis character keeps its own state
// through the scan and the switch.
TEST_F(Shell, MenuItemsAreMatchedByTheirWholeTitle)
{
    start(true);
    QMenu* menu = MainWindowControls::analysisMenu(window.get());
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(menu->actions().size(), 7);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Create Report..."));
    EXPECT_EQ(menu->actions().at(6)->text(), QStringLiteral("Add Reference Trace..."));
    // What spectrum analysis does while a reference trace is shown, and a look-alike title.
    auto* remove = new QAction(QStringLiteral("Remove Reference Trace"), menu);
    // QList::value returns null past the end, so with only seven items insertAction appends
    // instead.
    menu->insertAction(menu->actions().value(7), remove);
    auto* lookalike = new QAction(QStringLiteral("Create Report\u2026"), menu);
    menu->addAction(lookalike);

    button()->click();
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(lookalike->isEnabled());
    link()->completeStart();
    button()->click();
    EXPECT_TRUE(remove->isEnabled());
    lookalike->setEnabled(false);
    clickSegment(1);
    EXPECT_FALSE(lookalike->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
}

// serialLinksWork is false, so detection finds the port but no working link exists. Start then
// prepares the mode and hands its controls back, the window stays idle and the button ends
// disabled.
TEST_F(Shell, StartWithoutALinkLeavesTheModeEditableAndTheButtonDisabled)
{
    ports.ports = { port("/dev/ttyUSB0", 0x10C4) };
    serialLinksWork = false;
    start(false);
    log.clear();
    button()->setEnabled(true);
    button()->click();
    EXPECT_THAT(log, ElementsAre("mode 0: prepareForScan", "mode 0: enableScanControls"));
    EXPECT_FALSE(window->isCollectingData());
    EXPECT_EQ(button()->text(), QStringLiteral("Start"));
    EXPECT_FALSE(button()->isEnabled());
}

// A mode refusing the start ends it after prepareForScan: the link does not start, nothing is
// locked, and the button and switcher stay enabled.
TEST_F(Shell, ARefusedStartLeavesTheWindowIdleWithTheButtonEnabled)
{
    start(true);
    modes[0]->onStart = FakeMode::OnStart::Refuse;
    log.clear();
    button()->click();
    EXPECT_THAT(log, ElementsAre("mode 0: prepareForScan"));
    EXPECT_FALSE(window->isCollectingData());
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_TRUE(window->segmentedControl()->isEnabled());
}

// Only the loss of the analyzer's own port stops the scan and ends the application, and that
// happens once.
TEST_F(Shell, RemovingTheAnalyzerStopsCollectionAndEndsTheApplicationOnce)
{
    ports.ports = { port("/dev/ttyUSB0", 0x10C4), port("/dev/ttyUSB1", 0x0403) };
    start(false);
    link()->setLimits(serialLimits());
    // The ports stay watched while the window is hidden and after it shows again.
    window->hide();
    window->show();
    QCoreApplication::processEvents();

    // Another port goes: nothing happens, and the link stays the same.
    ports.ports = { port("/dev/ttyUSB0", 0x10C4) };
    log.clear();
    // ttyUSB1 goes and the analyzer's ttyUSB0 stays, so nothing is logged.
    emit ports.portsDisconnected();
    EXPECT_THAT(log, IsEmpty());

    // A second analyzer plugged in meanwhile does not stand in for the one that goes.
    ports.ports = { port("/dev/ttyUSB7", 0x10C4) };
    // A second removal emitted while the alert is up must add no second alert and no second
    // termination.
    dialogs.whileAlertIsShown = [&] { emit ports.portsDisconnected(); };
    emit ports.portsDisconnected();
    EXPECT_THAT(log,
        ElementsAre("link: stop reading", "mode 0: enableScanControls", "mode 0: scanStopped", "alert: ERROR",
            "terminate 1"));
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].informativeText,
        QStringLiteral("The RF Explorer device was disconnected. The application will now exit."));
    EXPECT_EQ(dialogs.alerts[0].window, window.get());
    // No new link is made for ttyUSB7.
    EXPECT_EQ(links.size(), 1u);
}

// In demo mode, ports going and coming are ignored.
TEST_F(Shell, RemovalsInDemoModeChangeNothing)
{
    ports.ports = { port("/dev/ttyUSB0", 0x10C4) };
    start(true);
    log.clear();
    ports.ports = {};
    emit ports.portsDisconnected();
    emit ports.portsConnected();
    EXPECT_THAT(log, IsEmpty());
    EXPECT_THAT(terminations, IsEmpty());
}

// Only the first failure is reported: its reason becomes the alert text, and the application ends
// once.
TEST_F(Shell, ALinkThatCannotWorkEndsTheApplicationWithItsReason)
{
    ports.ports = { port("/dev/ttyUSB0", 0x10C4) };
    start(false);
    link()->fail(QStringLiteral("Permission denied"));
    link()->fail(QStringLiteral("Device or resource busy"));
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].message, QStringLiteral("ERROR"));
    EXPECT_EQ(dialogs.alerts[0].informativeText, QStringLiteral("Permission denied"));
    EXPECT_THAT(terminations, ElementsAre(1));
}

// A link that fails as it is made ends start-up before any mode is shown.
TEST_F(Shell, AnAnalyzerWhosePortCannotBeOpenedEndsTheStartUp)
{
    ports.ports = { port("/dev/ttyUSB0", 0x10C4) };
    failureOfSerialLinks = QStringLiteral("Permission denied");
    start(false);
    EXPECT_THAT(log, ElementsAre("make serial link on /dev/ttyUSB0", "alert: ERROR", "terminate 1"));
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].informativeText, QStringLiteral("Permission denied"));
    EXPECT_EQ(parent->currentChildViewControllerIndex(), -1);
}

// The five analysis items call the shown mode's matching method. Mode 3 serves none of them, so
// triggering them there logs nothing.
TEST_F(Shell, AnalysisItemsGoToTheShownModeWhenItServesThem)
{
    start(true);
    log.clear();
    for (QAction* item :
        { window->createReportAction(), window->exportLastTraceAction(), window->exportMaxTraceAction(),
            window->compareTracesAction(), window->addReferenceTraceAction() })
        item->trigger();
    EXPECT_THAT(log,
        ElementsAre("mode 0: createPDFReport", "mode 0: exportLastTrace", "mode 0: exportMaxTrace",
            "mode 0: compareTraces", "mode 0: addReferenceTrace"));

    clickSegment(3);
    log.clear();
    window->createReportAction()->trigger();
    window->exportLastTraceAction()->trigger();
    EXPECT_THAT(log, IsEmpty());
}

// Each marker item is found by exact text and has its Ctrl shortcut. It is enabled in mode 0 and
// calls that mode; in mode 3 it is disabled and logs nothing when triggered.
TEST_F(Shell, TheMarkerItemsHaveShortcutsAndGoToTheShownModeWhenItServesThem)
{
    start(true);
    QMenu* menu = MainWindowControls::analysisMenu(window.get());
    ASSERT_TRUE(menu);
    const std::pair<const char*, QKeySequence> items[] = {
        { "Marker at Highest Peak", QKeySequence(Qt::CTRL | Qt::Key_Up) },
        { "Marker at Next Peak Left", QKeySequence(Qt::CTRL | Qt::Key_Left) },
        { "Marker at Next Peak Right", QKeySequence(Qt::CTRL | Qt::Key_Right) },
        { "Remove All Markers", QKeySequence(Qt::CTRL | Qt::Key_Delete) },
    };
    std::vector<QAction*> found;
    for (const auto& [title, key] : items) {
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String(title))
                item = a;
        ASSERT_TRUE(item) << title;
        EXPECT_EQ(item->shortcut(), key) << title;
        EXPECT_TRUE(item->isEnabled()) << title;
        found.push_back(item);
    }
    log.clear();
    for (QAction* item : found)
        item->trigger();
    EXPECT_THAT(log,
        ElementsAre("mode 0: markHighestPeak", "mode 0: markNextPeakLeft", "mode 0: markNextPeakRight",
            "mode 0: removeAllMarkers"));

    clickSegment(3);
    log.clear();
    for (QAction* item : found) {
        EXPECT_FALSE(item->isEnabled());
        item->trigger();
    }
    EXPECT_THAT(log, IsEmpty());
}

// MainWindowControls::of and ModeParent::of find the window and the parent only for a mode placed
// under the parent. A loose mode gets null for both, and its enableStartButton must return with
// nothing to reach.
TEST_F(Shell, ModesReachTheWindowAndTheParentOnlyWhileInThem)
{
    start(true);
    EXPECT_EQ(MainWindowControls::of(modes[1]), static_cast<MainWindowControls*>(window.get()));
    EXPECT_EQ(ModeParent::of(modes[1]), static_cast<ModeParent*>(parent));
    FakeMode loose(9, log);
    EXPECT_EQ(MainWindowControls::of(&loose), nullptr);
    EXPECT_EQ(ModeParent::of(&loose), nullptr);
    EXPECT_EQ(MainWindowControls::analysisMenu(&loose), nullptr);
    loose.enableStartButton();

    // A mode reads through ModeParent the range that was set on the parent.
    parent->setCurrentSALogStartHz(88'000'000);
    parent->setCurrentSALogStopHz(108'000'000);
    EXPECT_EQ(ModeParent::of(modes[3])->currentSALogStartHz(), 88'000'000u);
    EXPECT_EQ(ModeParent::of(modes[3])->currentSALogStopHz(), 108'000'000u);
}

} // namespace

namespace {

// With the application's modes, Start in spectrum analysis starts the link on its registered
// default range. The wait, up to five seconds, lets the button become enabled after start-up.
TEST_F(Shell, TheApplicationsSpectrumModeCollectsItsDefaultRange)
{
    startWithApplicationModes();
    // Spectrum analysis collects its own (registered default) range.
    for (const auto& [mode, start] : { std::pair { 0, "link: start 470000000 700000000 0" } }) {
        clickSegment(mode);
        ASSERT_TRUE(QTest::qWaitFor([&] { return button()->isEnabled(); }, 5000));
        log.clear();
        button()->click();
        EXPECT_THAT(log, ElementsAre(start));
        link()->completeStart();
        button()->click();
    }
}

TEST_F(Shell, TheApplicationsModesEnableOnlyTheAnalysisItemsTheyServe)
{
    // Built by hand so that modeItems() can be read before attach and show, while no mode is shown
    // and all five items are off.
    ParentViewController::Services s = services();
    s.modes = ModeList::all();
    parent = new ParentViewController(s);
    window = std::make_unique<WindowController>(*parent->menuActions());
    // Nothing is shown yet, so nothing would take an item.
    EXPECT_EQ(modeItems(), std::vector<bool>(5, false));
    parent->attachTo(*window);
    parent->setDemoMode(true);
    window->show();
    // The first mode is shown only once the event loop has run, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return parent->currentChildViewControllerIndex() == 0; }, 5000));
    // Spectrum analysis, shown first, serves them all.
    EXPECT_EQ(modeItems(), std::vector<bool>(5, true));
    // Every mode, from the last, serves "Create Report..." if it reports and the trace items if
    // it has traces; the list editors are there whatever is shown.
    for (int mode = static_cast<int>(s.modes.size()) - 1; mode >= 0; --mode) {
        clickSegment(mode);
        ChildViewController* shown = parent->shownMode();
        ASSERT_EQ(shown, parent->childViewController(mode));
        // The expected items follow from the interfaces the mode implements: PDFReportSource for
        // the report item, TraceMenuTarget for the other four.
        const bool reports = dynamic_cast<PDFReportSource*>(shown) != nullptr;
        const bool traces = dynamic_cast<TraceMenuTarget*>(shown) != nullptr;
        EXPECT_EQ(modeItems(), std::vector<bool>({ reports, traces, traces, traces, traces })) << mode;
        EXPECT_TRUE(window->menuActions()->editMonFreqsAction()->isEnabled()) << mode;
        EXPECT_TRUE(window->menuActions()->editMonBandsAction()->isEnabled()) << mode;
    }
}

} // namespace

// The switcher shows the list's modes in the list's order, each under its title; the four first
// are the application's own at their fixed places, so a mode added out of place would show one
// mode under another's index.
TEST(ModeList, TheSwitcherShowsEachModeAtItsPlaceUnderItsTitle)
{
    const std::vector<ModeEntry>& modes = ModeList::all();
    // Built with default services and never shown; only the switcher's segments are read.
    ParentViewController parent({});
    WindowController window(*parent.menuActions());
    ASSERT_EQ(window.segmentedControl()->segmentCount(), static_cast<int>(modes.size()));
    for (std::size_t i = 0; i < modes.size(); ++i)
        EXPECT_EQ(window.segmentedControl()->segment(static_cast<int>(i))->text(), modes[i].title) << i;

    // The first four entries' types and titles are fixed, so any added mode must come after them.
    const std::pair<std::type_index, const char*> fixed[] = {
        { typeid(SpectrumAnalysisController), "Spectrum Analysis" },
        { typeid(MonFreqsController), "Monitored Frequencies" },
        { typeid(MonBandsController), "Monitored Bands" },
        { typeid(LoggingController), "Logging" },
    };
    ASSERT_GE(modes.size(), std::size(fixed));
    for (std::size_t i = 0; i < std::size(fixed); ++i) {
        EXPECT_EQ(modes[i].type, fixed[i].first) << i;
        EXPECT_EQ(modes[i].title.toStdString(), fixed[i].second);
    }
}
