/*
 * Drives the application delegate through its two launch phases against the Shell fixture's
 * services and recorders. Will-finish builds the splash, the main window and the parent
 * controller, and shows nothing. Did-finish runs the splash, then hands over to the main window
 * and makes the one link. Further tests check when ports are watched, that each About request
 * replaces the last About window, and that About and the update check open centred on the main
 * window.
 */
#include "shell/AppDelegate.h"

#include "ShellFixture.h"
#include "settings/ErrorLog.h"
#include "shell/AboutWindowController.h"
#include "shell/CheckUpdatesWindowController.h"
#include "shell/SplashWindowController.h"

#include <QFile>
#include <QScreen>
#include <QProgressBar>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::IsEmpty;

namespace {

using StartUp = Shell;

TEST_F(StartUp, TheSplashRunsThenGivesWayToTheMainWindowInTheChosenRunMode)
{
    // A line from a previous run; reading the file as empty after will-finish shows that launching
    // clears the log.
    ErrorLog& errorLog = ErrorLog::sharedInstance();
    ASSERT_TRUE(errorLog.resetLogFile());
    ASSERT_TRUE(errorLog.writeToLogFile(QStringLiteral("from the last run")));

    // true asks for demo mode, which the parent controller reports below.
    AppDelegate delegate(true, services());
    delegate.applicationWillFinishLaunching();
    ASSERT_NE(delegate.splashWindowController(), nullptr);
    ASSERT_NE(delegate.mainWindowController(), nullptr);
    ParentViewController* parent = delegate.parentViewController();
    ASSERT_NE(parent, nullptr);
    EXPECT_TRUE(parent->isDemoMode());
    // Nothing is shown and no link exists before launching has finished.
    EXPECT_FALSE(delegate.splashWindowController()->isVisible());
    EXPECT_FALSE(delegate.mainWindowController()->isVisible());
    EXPECT_FALSE(delegate.mainWindowController()->startStopButton()->isEnabled());
    EXPECT_THAT(log, IsEmpty());
    QFile file(errorLog.logFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray());

    SplashWindowController* splash = delegate.splashWindowController();
    // No wait between splash steps, so the run finishes well within the ten-second wait.
    splash->setStepInterval(std::chrono::milliseconds(0));
    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(splash->isVisible());
    EXPECT_FALSE(delegate.mainWindowController()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return parent->currentChildViewControllerIndex() == 0; }, 10000));
    EXPECT_FALSE(splash->isVisible());
    // The splash closes with its bar one step short of the maximum.
    EXPECT_EQ(splash->progressBar()->value(), splash->progressBar()->maximum() - 1);
    EXPECT_TRUE(delegate.mainWindowController()->isVisible());
    EXPECT_EQ(parent->windowController(), delegate.mainWindowController());
    EXPECT_EQ(links.size(), 1u);
    EXPECT_TRUE(delegate.mainWindowController()->startStopButton()->isEnabled());
    EXPECT_EQ(ports.watchingStarts, 0); // demo mode has no use for port events
}

// Outside demo mode, port watching has started by the end of will-finish, before did-finish looks
// for the analyzer.
TEST_F(StartUp, PortsAreWatchedBeforeTheAnalyzerIsLookedFor)
{
    AppDelegate delegate(false, services());
    delegate.applicationWillFinishLaunching();
    EXPECT_EQ(ports.watchingStarts, 1);
    EXPECT_FALSE(delegate.parentViewController()->isDemoMode());
}

TEST_F(StartUp, EachAboutRequestOpensANewAboutWindow)
{
    AppDelegate delegate(true, services());
    delegate.applicationWillFinishLaunching();
    delegate.mainWindowController()->aboutAction()->trigger();
    QPointer<AboutWindowController> first(delegate.aboutWindowController());
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    // The second request destroys the first window, which the guarded pointer shows by going null.
    delegate.openAboutWindow();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(delegate.aboutWindowController(), nullptr);
    EXPECT_TRUE(delegate.aboutWindowController()->isVisible());
}

// About and Check for Updates open over the main window, wherever it is, not at the screen's corner.
TEST_F(StartUp, AboutAndTheUpdateCheckOpenCentredOnTheMainWindow)
{
    AppDelegate delegate(true, services());
    delegate.applicationWillFinishLaunching();
    WindowController* main = delegate.mainWindowController();
    main->setWindowState(Qt::WindowNoState);
    const QRect screen = main->screen()->geometry();
    // Off the screen's centre and whole on it, however wide the mode switcher makes the window.
    const QSize size = QSize(screen.width() / 2, screen.height() / 2).expandedTo(main->minimumSizeHint());
    main->setGeometry(screen.x() + (screen.width() - size.width()) * 2 / 3, screen.y() + screen.height() / 4,
        size.width(), size.height());
    main->show();
    // Waits until the parent controller holds a window controller before the frame is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.parentViewController()->windowController() != nullptr; }, 5000));
    const QPoint centre = main->frameGeometry().center();

    main->aboutAction()->trigger();
    ASSERT_NE(delegate.aboutWindowController(), nullptr);
    // The centres may differ by two pixels at most, summed across both axes.
    EXPECT_LE((delegate.aboutWindowController()->frameGeometry().center() - centre).manhattanLength(), 2);
    main->menuActions()->checkUpdateAction()->trigger();
    ASSERT_NE(delegate.parentViewController()->menuActions()->checkUpdatesWC(), nullptr);
    EXPECT_LE((delegate.parentViewController()->menuActions()->checkUpdatesWC()->frameGeometry().center() - centre).manhattanLength(), 2);
}

} // namespace
