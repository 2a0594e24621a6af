/*
 * Opens each secondary window in turn, waits until it is active, sends Escape to whichever widget
 * has the focus, and expects the window to hide within five seconds. Each window is built by its
 * own factory lambda, so it is made fresh and is destroyed by its unique_ptr at the end of its
 * loop pass, before the next one opens. The about and update-check windows share one BundleInfo
 * and FakeWorkspace declared before the list, so both outlive every window.
 */
#include "ShellFakes.h"
#include "reports/PDFReportWindowController.h"
#include "reports/PDFViewWindowController.h"
#include "reports/ThumbnailsWindowController.h"
#include "shell/AboutWindowController.h"
#include "shell/CheckUpdatesWindowController.h"
#include "spectrum/CompareTracesWindowController.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Every secondary window closes from the keyboard, Escape first of all, wherever the focus is.
TEST(KeyboardClose, EverySecondaryWindowClosesOnEscape)
{
    FakeWorkspace workspace;
    BundleInfo info;
    info.bundleName = QStringLiteral("Tarnwell");
    info.shortVersion = QStringLiteral("2.3");
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows {
        { "about", [&] { return std::make_unique<AboutWindowController>(info); } },
        // No version address: the check stalls, and Escape cancels it.
        { "update check", [&] { return std::make_unique<CheckUpdatesWindowController>(info, workspace); } },
        { "report", [] { return std::make_unique<PDFReportWindowController>(); } },
        { "report pages", [] { return std::make_unique<PDFViewWindowController>(); } },
        { "thumbnails", [] { return std::make_unique<ThumbnailsWindowController>(); } },
        { "trace comparison", [] { return std::make_unique<CompareTracesWindowController>(); } },
    };
    for (const auto& [name, make] : windows) {
        const std::unique_ptr<QWidget> window = make();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << name;
        // With no focused widget the key goes to the window itself, so a window without a
        // focusable control is still tested.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000)) << name << " stays open";
    }
}

} // namespace
