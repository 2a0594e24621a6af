/*
 * Tests of the menu actions, run through the Shell fixture's window, its parent controller and its
 * fake dialogs, editors and workspace. The Menus fixture starts in demo mode and gives each test
 * an empty event log and its own temporary folder for profile, report and other files. Each test
 * triggers an action as a menu would. It then checks the ordered log entries that the fakes and
 * modes record, the alerts the dialog fake collects and the values left in the settings store. The
 * chooser's answer is queued in dialogs.nextChoice, and an empty choice acts as a cancelled
 * chooser. The last test builds a parent with no window to show that the window's actions then do
 * nothing.
 */
#include "ShellFixture.h"
#include "settings/UserDefaultsManager.h"
#include "shell/CheckUpdatesWindowController.h"
#include "shell/MenuActions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Shell fixture that starts in demo mode before each test and gives the test a temporary folder
// for the files it writes or names.
class Menus : public Shell {
protected:
    void SetUp() override
    {
        // Without a valid folder, path() would name no usable place for the profiles and reports
        // below, so the test stops here.
        ASSERT_TRUE(folder.isValid());
        // Demo start: no serial port is needed, and spectrum analysis is shown with the demo
        // limits, as the parent controller tests log.
        start(true);
        // Start-up fills the log with links and modes made and the first switch. Clearing it means
        // each ElementsAre below lists only what the test's own triggers cause.
        log.clear();
    }

    // Full path of a file in the test's folder. The file need not exist, and the missing-file
    // cases rely on that.
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder;
    // Application-wide store that profiles are saved from and loaded into. The tests set values
    // here and read them back to see what a load or save changed.
    UserDefaultsManager& settings = UserDefaultsManager::sharedInstance();
};

// The window's menus take the application-wide items from the menu actions, in their places; each
// action is also found by its name.
TEST_F(Menus, TheMenusHoldTheActionsInTheirPlaces)
{
    // Shown texts of one top-level menu, found by using MainMenuItem's value as an index into the
    // menu bar's actions, with each separator given as "-".
    const auto items = [&](MainMenuItem menu) {
        QStringList texts;
        for (QAction* item : window->menuBar()->actions().at(static_cast<int>(menu))->menu()->actions())
            // The texts as shown: a mnemonic's marker is no part of them.
            texts.push_back(item->isSeparator() ? QStringLiteral("-") : QString(item->text()).remove(QLatin1Char('&')));
        return texts;
    };
    // The File menu is checked whole: two separators split the profile items, the report item and
    // Quit.
    EXPECT_EQ(items(MainMenuItem::file),
        QStringList({ "Load Profile...", "Save Profile...", "-", "Open PDF Report...", "-", "Quit" }));
    // Only the last two analysis items are checked, since mid(size - 2) takes the tail. The
    // earlier analysis items are the window's and are checked in the parent controller tests.
    EXPECT_EQ(items(MainMenuItem::analysis).mid(items(MainMenuItem::analysis).size() - 2),
        QStringList({ "Combined Report...", "Chart Thumbnails..." }));
    EXPECT_EQ(items(MainMenuItem::monitor), QStringList({ "Edit Monitored Frequencies...", "Edit Monitored Bands..." }));
    EXPECT_EQ(items(MainMenuItem::help), QStringList({ "Tarnwell Help", "Check for Updates...", "About Tarnwell" }));

    // Each action must carry exactly the object name listed, so that findChild on MenuActions
    // returns that very action.
    MenuActions& actions = *parent->menuActions();
    const std::pair<const char*, QAction*> named[] = { { "loadProfileAction", actions.loadProfileAction() },
        { "saveProfileAction", actions.saveProfileAction() }, { "openPDFReportAction", actions.openPDFReportAction() },
        { "editMonFreqsAction", actions.editMonFreqsAction() }, { "editMonBandsAction", actions.editMonBandsAction() },
        { "helpAction", actions.helpAction() }, { "checkUpdateAction", actions.checkUpdateAction() },
        { "combinedReportAction", actions.combinedReportAction() },
        { "chartThumbnailsAction", actions.chartThumbnailsAction() } };
    for (const auto& [name, action] : named) {
        EXPECT_EQ(actions.findChild<QAction*>(QString::fromLatin1(name)), action) << name;
        // A non-empty associatedObjects list is taken here to mean the action has been added to a
        // menu.
        EXPECT_FALSE(action->associatedObjects().isEmpty()) << name; // in a menu
    }
}

// Saving asks for the file first, then calls every mode's saveCurrentSettings in index order, and
// only then writes the store. Values set by the onSave hooks therefore reach the file, and loading
// that file brings them back.
TEST_F(Menus, SavingAProfileFirstHasEveryModeSaveItsSettings)
{
    // Set before saving and overwritten by mode 0's hook. A loaded -42 shows the hook ran before
    // the file was written.
    settings.setSaThresholdValue(-10);
    // The shown values reach the store only through the modes' saveCurrentSettings.
    modes[3]->onSave = [&] { settings.setLogStopFrequencyHz(433'920'000); };
    modes[0]->onSave = [&] { settings.setSaThresholdValue(-42); };
    dialogs.nextChoice = path("saved.profile");
    window->menuActions()->saveProfileAction()->trigger();
    EXPECT_THAT(log,
        ElementsAre("dialog: save profile", "mode 0: saveCurrentSettings", "mode 1: saveCurrentSettings",
            "mode 2: saveCurrentSettings", "mode 3: saveCurrentSettings"));

    // Both values are reset to 0, so a value read during a refresh can only have come from the
    // loaded file.
    settings.setSaThresholdValue(0);
    settings.setLogStopFrequencyHz(0);
    log.clear();
    // Loading refreshes every mode, the hidden ones too, after the store has the profile's values.
    for (FakeMode* mode : modes) {
        // The save hooks are dropped so they cannot run during the load and put the values back
        // themselves.
        mode->onSave = nullptr;
        // Each refresh checks the store. A mode refreshed before the store took the file's values
        // would fail here.
        mode->onRefresh = [&] {
            EXPECT_EQ(settings.saThresholdValue(), -42);
            EXPECT_EQ(settings.logStopFrequencyHz(), 433'920'000u);
        };
    }
    // nextChoice still holds saved.profile, so the load reads back the file just saved.
    window->menuActions()->loadProfileAction()->trigger();
    EXPECT_THAT(log,
        ElementsAre("dialog: open profile", "mode 0: refreshSettings", "mode 1: refreshSettings",
            "mode 2: refreshSettings", "mode 3: refreshSettings"));
    // A profile whose values all fit brings no alert.
    EXPECT_THAT(dialogs.alerts, IsEmpty());
}

// Values the controls cannot show are brought within them as the profile loads, and the user is
// told which, after the modes show the values they now hold.
TEST_F(Menus, AProfileWithValuesTheControlsCannotShowLoadsAndSaysWhatChanged)
{
    // A hand-written property list with one key, holding the most negative 64-bit integer, far
    // below any threshold the control can show.
    QFile profile(path("odd.profile"));
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write("<plist version=\"1.0\"><dict><key>saThresholdValue</key>"
                  "<integer>-9223372036854775808</integer></dict></plist>");
    profile.close();
    dialogs.nextChoice = path("odd.profile");
    window->menuActions()->loadProfileAction()->trigger();
    // The alert comes only after every mode has refreshed, so it describes values the modes
    // already show.
    EXPECT_THAT(log,
        ElementsAre("dialog: open profile", "mode 0: refreshSettings", "mode 1: refreshSettings",
            "mode 2: refreshSettings", "mode 3: refreshSettings", "alert: Profile Loaded with Changes"));
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    // The text names the setting, the value read and the value it was brought to. The store holds
    // that same -120 afterwards.
    EXPECT_EQ(dialogs.alerts[0].informativeText,
        "Some values of the profile could not be used as they were:\n\n"
        "Spectrum threshold: -9223372036854775808 dBm became -120 dBm.");
    EXPECT_EQ(settings.saThresholdValue(), -120);
}

// With no choice queued, each chooser counts as cancelled. Both actions print "nothing chosen" to
// standard output and stop after their dialog, and the store keeps its values.
TEST_F(Menus, CancelledProfilePanelsPrintNothingChosenAndChangeNothing)
{
    // A value to check afterwards: a load that went ahead would replace it.
    settings.setSaRbwHz(250'000);
    dialogs.nextChoice.reset();
    ::testing::internal::CaptureStdout();
    window->menuActions()->loadProfileAction()->trigger();
    window->menuActions()->saveProfileAction()->trigger();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "nothing chosen\nnothing chosen\n");
    EXPECT_THAT(log, ElementsAre("dialog: open profile", "dialog: save profile"));
    EXPECT_EQ(settings.saRbwHz(), 250'000u);
}

// Two loads fail, one on a file that is not a property list and one on a path with no file. One
// save fails because a folder already takes its path.
TEST_F(Menus, AProfileThatCannotBeReadOrWrittenIsReportedAndChangesNothing)
{
    settings.setSaRbwHz(250'000);
    QFile notAProfile(path("broken.profile"));
    ASSERT_TRUE(notAProfile.open(QIODevice::WriteOnly));
    notAProfile.write("this is not a property list");
    notAProfile.close();

    // Each failed load must alert with a non-empty reason, refresh no mode (the log holds only the
    // dialog and the alert) and leave saRbwHz at 250000.
    for (const char* name : { "broken.profile", "missing.profile" }) {
        dialogs.alerts.clear();
        log.clear();
        dialogs.nextChoice = path(name);
        window->menuActions()->loadProfileAction()->trigger();
        EXPECT_THAT(log, ElementsAre("dialog: open profile", "alert: Could Not Load Profile")) << name;
        ASSERT_EQ(dialogs.alerts.size(), 1u);
        EXPECT_FALSE(dialogs.alerts[0].informativeText.isEmpty());
        EXPECT_EQ(settings.saRbwHz(), 250'000u);
    }

    // A directory at the chosen path makes the write fail. It must still be a directory
    // afterwards, so the failed save removed nothing that was in the way.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken.profile")));
    dialogs.alerts.clear();
    dialogs.nextChoice = path("taken.profile");
    window->menuActions()->saveProfileAction()->trigger();
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].message, QStringLiteral("Could Not Save Profile"));
    EXPECT_TRUE(QFileInfo(path("taken.profile")).isDir());
}

// The dismiss handlers take the editor's result code and the items it rejected. With code 1 and a
// non-empty list, one alert per list names every item as its ID and value in MHz, joined by ", "
// in the given order.
TEST_F(Menus, RejectedItemsAreListedExactly)
{
    // The second item's empty name does not appear in the alert; only the ID and the frequency are
    // listed.
    const std::vector<MonitoredFrequency> frequencies {
        MonitoredFrequency(true, QStringLiteral("2"), QStringLiteral("915"), QStringLiteral("a")),
        MonitoredFrequency(true, QStringLiteral("5"), QStringLiteral("0.5"), QString()),
        MonitoredFrequency(true, QStringLiteral("9"), QStringLiteral("433.92"), QStringLiteral("c")),
    };
    parent->menuActions()->editMonFreqsControllerDismissed(1, frequencies);
    parent->menuActions()->editMonBandsControllerDismissed(1,
        std::vector {
            MonitoredBand(true, QStringLiteral("4"), QStringLiteral("100"), QStringLiteral("200"), {}) });
    ASSERT_EQ(dialogs.alerts.size(), 2u);
    EXPECT_EQ(dialogs.alerts[0].message, QStringLiteral("Invalid Monitored Frequencies"));
    EXPECT_EQ(dialogs.alerts[0].informativeText,
        QStringLiteral("The following frequency IDs are not supported by the current radio module:\r\n\n"
                       "2 (915 MHz), 5 (0.5 MHz), 9 (433.92 MHz)"));
    EXPECT_EQ(dialogs.alerts[1].message, QStringLiteral("Invalid Monitored Bands"));
    EXPECT_EQ(dialogs.alerts[1].informativeText,
        QStringLiteral("The following band IDs are not supported by the current radio module:\r\n\n"
                       "4 (100 - 200 MHz)"));
    // The band alert is shown on the main window.
    EXPECT_EQ(dialogs.alerts[1].window, window.get());

    // Cancel, or Save with nothing rejected: no alert.
    dialogs.alerts.clear();
    // An alert needs both code 1 and at least one rejected item. Code 0, with or without items, an
    // empty list and no list at all give none.
    parent->menuActions()->editMonFreqsControllerDismissed(0, std::nullopt);
    parent->menuActions()->editMonFreqsControllerDismissed(0, frequencies);
    parent->menuActions()->editMonFreqsControllerDismissed(1, std::vector<MonitoredFrequency> {});
    parent->menuActions()->editMonFreqsControllerDismissed(1, std::nullopt);
    parent->menuActions()->editMonBandsControllerDismissed(1, std::vector<MonitoredBand> {});
    EXPECT_THAT(dialogs.alerts, IsEmpty());
}

// Each editor opens on the main window with MenuActions as its delegate and the limits of the mode
// shown at that moment.
TEST_F(Menus, TheEditorsOpenOnTheMainWindowWithTheShownModesLimits)
{
    // These serial limits are replaced when mode 1 is shown, because a switch in demo mode passes
    // the demo limits on. That is why the frequencies editor records RFEProperties::demo().
    modes[1]->limits = serialLimits();
    clickSegment(1);
    window->menuActions()->editMonFreqsAction()->trigger();
    clickSegment(2);
    // Cleared after the switch, so the bands editor opens with no limits at all.
    modes[2]->limits.reset();
    window->menuActions()->editMonBandsAction()->trigger();
    ASSERT_EQ(editors.opened.size(), 2u);
    EXPECT_EQ(editors.opened[0].which, "frequencies");
    EXPECT_EQ(editors.opened[0].window, window.get());
    EXPECT_EQ(editors.opened[0].delegate, static_cast<EditMonFreqsDelegate*>(parent->menuActions()));
    EXPECT_EQ(editors.opened[0].limits, RFEProperties::demo());
    EXPECT_EQ(editors.opened[1].which, "bands");
    EXPECT_EQ(editors.opened[1].delegate, static_cast<EditMonBandsDelegate*>(parent->menuActions()));
    EXPECT_EQ(editors.opened[1].limits, std::nullopt);
}

TEST_F(Menus, OnlyAnExistingPdfFileIsOpened)
{
    // Three items are made in the folder: an empty file named report.pdf, a directory named
    // folder.pdf and a text file. missing.pdf is never made.
    for (const char* name : { "report.pdf", "folder.pdf", "notes.txt" }) {
        if (QString::fromLatin1(name).startsWith(QLatin1String("folder"))) {
            ASSERT_TRUE(QDir(folder.path()).mkdir(QString::fromLatin1(name)));
        } else {
            QFile file(path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // Only report.pdf reaches the workspace. The other three paths each raise one alert, and the
    // last trigger, with no choice queued, is a cancel that adds nothing.
    for (const char* name : { "report.pdf", "folder.pdf", "notes.txt", "missing.pdf" }) {
        dialogs.nextChoice = path(name);
        window->menuActions()->openPDFReportAction()->trigger();
    }
    dialogs.nextChoice.reset();
    window->menuActions()->openPDFReportAction()->trigger();
    ASSERT_EQ(workspace.opened.size(), 1u);
    EXPECT_EQ(workspace.opened[0], QUrl::fromLocalFile(path("report.pdf")));
    // What is refused is said, naming it; a cancelled chooser says nothing.
    ASSERT_EQ(dialogs.alerts.size(), 3u);
    const char* refused[] = { "folder.pdf", "notes.txt", "missing.pdf" };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dialogs.alerts[i].window, window.get());
        EXPECT_EQ(dialogs.alerts[i].message.toStdString(), "Could Not Open PDF Report");
        // The alert ends with the chosen path made absolute.
        EXPECT_EQ(dialogs.alerts[i].informativeText.toStdString(),
            "Only an existing PDF file can be opened. The item chosen is:\n\n"
                + QFileInfo(path(refused[i])).absoluteFilePath().toStdString());
    }
}

// Help opens a fixed page address through the workspace. Each update check replaces the window
// left by the one before.
TEST_F(Menus, HelpOpensTheHelpPageAndEachUpdateCheckIsANewWindow)
{
    window->menuActions()->helpAction()->trigger();
    ASSERT_EQ(workspace.opened.size(), 1u);
    EXPECT_EQ(workspace.opened[0].toString(),
        QStringLiteral("https://tarnwell.example.com/documentation/documentation-tarnwell/"));

    window->menuActions()->checkUpdateAction()->trigger();
    CheckUpdatesWindowController* first = parent->menuActions()->checkUpdatesWC();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // A QPointer becomes null once its object is destroyed, so the second trigger must delete the
    // first window.
    QPointer<CheckUpdatesWindowController> firstAlive(first);
    window->menuActions()->checkUpdateAction()->trigger();
    EXPECT_NE(parent->menuActions()->checkUpdatesWC(), nullptr);
    EXPECT_TRUE(firstAlive.isNull());
}

// When the desktop's opener fails, for want of a viewer or a browser, the user is told why, with the
// file's path or the page's address, so that they can open it themselves.
TEST_F(Menus, HelpAndOpenPdfReportSayWhenNothingCouldShowThem)
{
    QFile report(path("report.pdf"));
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.close();
    // Runs once with the workspace fake opening everything and once with it failing. In the
    // failing run the alerts quote exit status 3 from the desktop opener.
    for (const bool opens : { true, false }) {
        SCOPED_TRACE(opens ? "a viewer and a browser" : "neither");
        workspace.opens = opens;
        dialogs.alerts.clear();
        dialogs.nextChoice = path("report.pdf");
        window->menuActions()->openPDFReportAction()->trigger();
        window->menuActions()->helpAction()->trigger();
        if (opens) {
            EXPECT_TRUE(dialogs.alerts.empty());
            continue;
        }
        ASSERT_EQ(dialogs.alerts.size(), 2u);
        EXPECT_EQ(dialogs.alerts[0].window, window.get());
        EXPECT_EQ(dialogs.alerts[0].message.toStdString(), "Could Not Open PDF Report");
        EXPECT_EQ(dialogs.alerts[0].informativeText.toStdString(),
            "No application could show the PDF file. The file is:\n\n"
                + QFileInfo(path("report.pdf")).absoluteFilePath().toStdString()
                + "\n\nxdg-open ended with status 3.");
        EXPECT_EQ(dialogs.alerts[1].window, window.get());
        EXPECT_EQ(dialogs.alerts[1].message.toStdString(), "Could Not Open Help");
        EXPECT_EQ(dialogs.alerts[1].informativeText.toStdString(),
            "No web browser could show the help page. Its address is:\n\n"
            "https://tarnwell.example.com/documentation/documentation-tarnwell/\n\n"
            "xdg-open ended with status 3.");
    }
    // Both runs try both opens, so four requests are recorded, failed ones included.
    EXPECT_EQ(workspace.opened.size(), 4u);
}

// A parent controller never attached to a window. Every action that needs the window, and starting
// or pausing a scan, must return without logging a dialog or opening an editor.
TEST(MenuActionsBeforeTheWindow, ActionsThatNeedTheMainWindowDoNothing)
{
    EventLog log;
    FakePorts ports;
    FakeDialogs dialogs(log);
    FakeEditors editors;
    // Only ports, dialogs and editors are given; the other services keep their default values.
    ParentViewController::Services services;
    services.ports = &ports;
    services.dialogs = &dialogs;
    services.editors = &editors;
    ParentViewController parent(services);
    parent.menuActions()->loadProfile();
    parent.menuActions()->saveProfile();
    parent.menuActions()->openPDFReport();
    parent.menuActions()->editMonFreqs();
    parent.menuActions()->editMonBands();
    parent.attemptToStartScan();
    parent.pauseDataCollection();
    EXPECT_THAT(log, IsEmpty());
    EXPECT_THAT(editors.opened, IsEmpty());
}

} // namespace
