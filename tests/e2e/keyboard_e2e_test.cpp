#include "EndToEndWindow.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/SegmentedControl.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

// The program driven by keys alone, its alerts on standard error as a user without a mouse meets
// them.
namespace {

class KeyboardOnly : public EndToEndWindow {
protected:
    void SetUp() override
    {
        qputenv(Dialogs::alertsOnStandardErrorVariable, "1");
        realDialogs = true;
        start(true);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(waitUntil([&] { return button()->isEnabled(); }));
    }
    void TearDown() override
    {
        EndToEndWindow::TearDown();
        qunsetenv(Dialogs::alertsOnStandardErrorVariable);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, key, modifiers);
    }
};

TEST_F(KeyboardOnly, CtrlDigitAndCtrlRStartEachMode)
{
    const struct {
        Qt::Key mode;
        const char* alert;
    } refused[] = {
        { Qt::Key_2, "No Frequencies to Monitor\n" },
        { Qt::Key_3, "No Bands to Monitor\n" },
        { Qt::Key_4, "Missing Path\n" },
    };
    for (const auto& c : refused) {
        press(c.mode);
        ASSERT_EQ(window->segmentedControl()->selectedSegment(), c.mode - Qt::Key_1);
        ASSERT_TRUE(waitUntil([&] { return button()->isEnabled(); }));
        testing::internal::CaptureStderr();
        press(Qt::Key_R);
        // The printed alert is dismissed at once, which enables Start again.
        const bool back = waitUntil([&] { return button()->isEnabled(); });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(back);
        EXPECT_NE(err.find(c.alert), std::string::npos) << err;
        EXPECT_FALSE(window->isCollectingData());
    }

    press(Qt::Key_1);
    ASSERT_EQ(window->segmentedControl()->selectedSegment(), 0);
    ASSERT_TRUE(waitUntil([&] { return button()->isEnabled(); }));
    press(Qt::Key_R);
    ASSERT_TRUE(waitUntil([&] { return window->isCollectingData(); }));
    EXPECT_EQ(button()->text(), QStringLiteral("Stop"));
    // The switcher's keys rest while collecting, as the switcher does.
    press(Qt::Key_2);
    EXPECT_EQ(window->segmentedControl()->selectedSegment(), 0);
    ASSERT_TRUE(waitUntil([&] { return button()->isEnabled(); }));
    press(Qt::Key_R);
    ASSERT_TRUE(waitUntil([&] { return !window->isCollectingData(); }));
}

TEST_F(KeyboardOnly, AltFOpensTheFileMenu)
{
    QMenu* file = window->menuBar()->actions().at(0)->menu();
    press(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return file->isVisible(); }));
    press(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(waitUntil([&] { return !file->isVisible(); }));
}

} // namespace
