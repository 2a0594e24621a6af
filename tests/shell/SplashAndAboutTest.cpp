/*
 * These tests check four things: the splash window's progress run and its window flags, the about
 * window's texts taken from bundle info, and the grey dividers of the split view. runSplash drives
 * a splash with a zero step interval. It records each bar value through valueChanged on the main
 * thread. It then waits for the completion callback, which runs on another thread, so the flags it
 * sets are atomics polled from the main thread.
 */
#include "modes/CustomDividerSplitView.h"
#include "shell/AboutWindowController.h"
#include "shell/ApplicationIcon.h"
#include "shell/SplashWindowController.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// Runs the bar with steps of no length and returns the values it showed, in order.
struct SplashRun {
    // Bar values in the order they were signalled, negatives excluded.
    QList<int> values;
    bool completed = false;
    // Whether the completion callback ran on a thread other than the one that called runSplash.
    bool completedOffMainThread = false;
};

SplashRun runSplash(int minimum, int maximum)
{
    SplashWindowController splash(QStringLiteral("Tarnwell"));
    splash.setStepInterval(std::chrono::milliseconds(0));
    splash.progressBar()->setRange(minimum, maximum);
    SplashRun run;
    // Values below 0 are dropped, so the reset value QProgressBar signals (minimum - 1, that is -1
    // for a bar from 0) is not recorded; this drops every value of a bar with a negative range as
    // well.
    QObject::connect(splash.progressBar(), &QProgressBar::valueChanged, [&](int v) {
        if (v >= 0)
            run.values.append(v);
    });
    // Atomic because the completion writes these from the worker while qWaitFor reads them on the
    // main thread.
    std::atomic<bool> done = false;
    std::atomic<bool> offMain = false;
    // Taken before the start, so the completion can compare its own thread against it.
    const auto mainThread = std::this_thread::get_id();
    splash.startProgressBar([&] {
        offMain = std::this_thread::get_id() != mainThread;
        done = true;
    });
    // The completion comes after the last value is posted; let the posted values arrive too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    QCoreApplication::processEvents();
    run.completed = done;
    run.completedOffMainThread = offMain;
    return run;
}

// For the range 0..100 the bar must show exactly 0, 1, …, 99 (100 values, the maximum itself
// excluded), and only then run the completion on the worker.
TEST(Splash, TheBarShowsEveryStepBeforeTheCompletionRunsOnTheWorker)
{
    const SplashRun run = runSplash(0, 100);
    QList<int> expected;
    for (int i = 0; i < 100; ++i)
        expected.append(i);
    EXPECT_EQ(run.values, expected);
    EXPECT_TRUE(run.completed);
    EXPECT_TRUE(run.completedOffMainThread);
}

TEST(Splash, AnEmptyOrNegativeBarCompletesAtOnce)
{
    // An empty range (0..0) and a range wholly below zero (-10..-3) must both record no value and
    // still complete.
    for (auto [minimum, maximum] : { std::pair(0, 0), std::pair(-10, -3) }) {
        const SplashRun run = runSplash(minimum, maximum);
        EXPECT_TRUE(run.values.isEmpty());
        EXPECT_TRUE(run.completed);
    }
}

TEST(Splash, DestroyingTheSplashStopsTheBarWithoutCompleting)
{
    std::atomic<bool> completed = false;
    {
        SplashWindowController splash(QStringLiteral("Tarnwell"));
        // With an hour between steps, no step can happen before the destructor runs, so the
        // completion must never fire.
        splash.setStepInterval(std::chrono::hours(1));
        splash.startProgressBar([&] { completed = true; });
    }
    EXPECT_FALSE(completed);
}

TEST(Splash, ShowsIconAndTitleAboveOtherWindowsAndClosingItKeepsTheApplication)
{
    SplashWindowController splash(QStringLiteral("Tarnwell"));
    EXPECT_EQ(splash.appTitleTextField()->text(), QStringLiteral("Tarnwell"));
    EXPECT_FALSE(splash.splashImageView()->pixmap().isNull());
    // Both flags must be set: the splash stays above other windows and has no frame.
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    // Qt only ends the application when a window that counts for quitting closes.
    EXPECT_FALSE(splash.testAttribute(Qt::WA_QuitOnClose));
}

TEST(About, ShowsTheBundleNameAndVersionExactly)
{
    BundleInfo info;
    info.bundleName = QStringLiteral("Tarnwell");
    info.shortVersion = QStringLiteral("2.3");
    AboutWindowController about(info);
    EXPECT_EQ(about.appTitleTextField()->text(), QStringLiteral("Tarnwell"));
    EXPECT_EQ(about.versionTextField()->text(), QStringLiteral("2.3"));
    EXPECT_EQ(about.companyTextField()->text(), AboutWindowController::copyrightLine());
    // The about image must match, pixel for pixel, the 128-pixel application icon.
    EXPECT_EQ(about.aboutImageView()->pixmap().toImage(), ApplicationIcon::pixmap(128).toImage());
    EXPECT_FALSE(ApplicationIcon::icon().isNull());
}

TEST(About, MissingEntriesKeepTheWindowsOwnTexts)
{
    // With an empty BundleInfo, the title stays "Tarnwell", the version stays empty and the image
    // is still shown.
    AboutWindowController about(BundleInfo {});
    EXPECT_EQ(about.appTitleTextField()->text(), QStringLiteral("Tarnwell"));
    EXPECT_EQ(about.versionTextField()->text(), QString());
    EXPECT_FALSE(about.aboutImageView()->pixmap().isNull());
}

TEST(CustomDividerSplitView, DividersAreDrawnGray)
{
    for (Qt::Orientation orientation : { Qt::Horizontal, Qt::Vertical }) {
        CustomDividerSplitView split(orientation);
        split.addWidget(new QWidget);
        split.addWidget(new QWidget);
        split.setHandleWidth(6);
        split.resize(200, 200);
        // Handle 1 is the one between the two widgets; QSplitter's handle 0 sits before the first
        // widget.
        QSplitterHandle* handle = split.handle(1);
        ASSERT_NE(handle, nullptr);
        const QImage image = handle->grab().toImage();
        ASSERT_FALSE(image.isNull());
        // The centre pixel of the grabbed 6-pixel handle must be mid grey, (128, 128, 128), in
        // both orientations.
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(128, 128, 128));
    }
}

} // namespace
