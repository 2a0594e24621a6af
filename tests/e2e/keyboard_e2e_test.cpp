/*
 * Drives the real main window by keys alone: Ctrl with a digit picks a mode on the switcher,
 * Ctrl+R acts as the Start/Stop button, and Alt+F opens the File menu. The KeyboardOnly fixture
 * turns on alerts printed to standard error before the window is made, waits until that window is
 * active and Start is enabled, and then sends each key to whatever widget has the focus. The
 * refused-Start test captures standard error around a single Ctrl+R. It then searches that output
 * for the alert's title.
 */
#include "EndToEndWindow.h"
#include "monitoring/LoggingController.h"
#include "monitoring/MonBandsController.h"
#include "monitoring/MonFreqsController.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/SegmentedControl.h"
#include "spectrum/SpectrumAnalysisController.h"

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
        // Set before start() and cleared only after the base TearDown, so the variable is in place
        // for the whole life of the window.
        qputenv(Dialogs::alertsOnStandardErrorVariable, "1");
        realDialogs = true;
        ASSERT_NO_FATAL_FAILURE(start(true));
        // Shortcuts such as Ctrl+R and Alt+F only act in the active window, so no key is sent
        // until this window is active.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Start is enabled once the mode shown first has its limits; a Ctrl+R sent earlier would
        // find the button off.
        ASSERT_TRUE(waitUntil([&] { return button()->isEnabled(); }));
    }
    void TearDown() override
    {
        EndToEndWindow::TearDown();
        qunsetenv(Dialogs::alertsOnStandardErrorVariable);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // Keys go where a user's keys would go, to the focused widget; the window takes them while
        // nothing has the focus yet.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, key, modifiers);
    }
    // The digit that goes with Ctrl to the mode at `place` of the switcher.
    static Qt::Key digit(int place) { return static_cast<Qt::Key>(Qt::Key_1 + place); }
};

// place 0 takes Ctrl+1 and place 2 takes Ctrl+3, because Qt's digit keys are consecutive codes.
TEST_F(KeyboardOnly, CtrlDigitAndCtrlRStartEachMode)
{
    // Each of these modes refuses a Start in the fixture's state, and the alert is recognised by
    // the title it prints.
    const struct {
        int place;
        const char* alert;
    } refused[] = {
        { placeOf<MonFreqsController>(), "No Frequencies to Monitor\n" },
        { placeOf<MonBandsController>(), "No Bands to Monitor\n" },
        { placeOf<LoggingController>(), "Missing Path\n" },
    };
    for (const auto& c : refused) {
        ASSERT_GE(c.place, 0);
        press(digit(c.place));
        ASSERT_EQ(window->segmentedControl()->selectedSegment(), c.place);
        ASSERT_TRUE(waitUntil([&] { return button()->isEnabled(); }));
        // Capture starts just before Ctrl+R, so only this Start's output is searched.
        testing::internal::CaptureStderr();
        press(Qt::Key_R);
        // The printed alert is dismissed at once, which enables Start again.
        const bool back = waitUntil([&] { return button()->isEnabled(); });
        // The capture is ended before any check, and the checks are EXPECTs, so a failed wait
        // never leaves standard error captured for the next case.
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(back);
        EXPECT_NE(err.find(c.alert), std::string::npos) << err;
        EXPECT_FALSE(window->isCollectingData());
    }

    // Spectrum analysis, unlike the modes above, accepts a Start in its initial state, so Ctrl+R
    // begins collecting.
    const int spectrum = placeOf<SpectrumAnalysisController>();
    ASSERT_GE(spectrum, 0);
    press(digit(spectrum));
    ASSERT_EQ(window->segmentedControl()->selectedSegment(), spectrum);
    ASSERT_TRUE(waitUntil([&] { return button()->isEnabled(); }));
    press(Qt::Key_R);
    ASSERT_TRUE(waitUntil([&] { return window->isCollectingData(); }));
    EXPECT_EQ(button()->text(), QStringLiteral("Stop"));
    // The switcher's keys rest while collecting, as the switcher does.
    press(digit(refused[0].place));
    EXPECT_EQ(window->segmentedControl()->selectedSegment(), spectrum);
    // Start disables the button for a moment; Ctrl+R only stops once the button is enabled again.
    ASSERT_TRUE(waitUntil([&] { return button()->isEnabled(); }));
    press(Qt::Key_R);
    ASSERT_TRUE(waitUntil([&] { return !window->isCollectingData(); }));
}

// A scan locks the start field, which loses the keyboard; Stop, by key or by a click on the
// button, gives it back there, ready for the next range.
TEST_F(KeyboardOnly, AfterStopTheStartFieldHasTheFocus)
{
    auto* mode = dynamic_cast<SpectrumAnalysisController*>(parent->shownMode());
    ASSERT_NE(mode, nullptr);
    auto* startField = mode->findChild<QWidget*>(QStringLiteral("startFreqTextField"));
    ASSERT_NE(startField, nullptr);
    for (const bool click : { false, true }) {
        SCOPED_TRACE(click ? "Stop clicked" : "Stop by Ctrl+R");
        press(Qt::Key_R);
        ASSERT_TRUE(waitUntil([&] { return window->isCollectingData() && button()->isEnabled(); }));
        // While scanning, the start field is locked and cannot hold the focus.
        ASSERT_FALSE(startField->hasFocus());
        if (click)
            QTest::mouseClick(button(), Qt::LeftButton);
        else
            press(Qt::Key_R);
        // Stop takes effect within the click or key itself, but the focus may come back later,
        // hence the wait below.
        ASSERT_FALSE(window->isCollectingData());
        const bool back = waitUntil([&] { return startField->hasFocus(); });
        const QWidget* focus = QApplication::focusWidget();
        // On failure, the message names the class and object name of the widget that holds the
        // focus instead.
        EXPECT_TRUE(back) << "the focus is on " << (focus ? focus->metaObject()->className() : "nothing") << " "
                          << (focus ? focus->objectName().toStdString() : std::string());
    }
}

// The File menu is the menu bar's first entry, and Alt+F is its mnemonic; Escape is sent without
// Ctrl, which is press()'s default modifier.
TEST_F(KeyboardOnly, AltFOpensTheFileMenu)
{
    QMenu* file = window->menuBar()->actions().at(0)->menu();
    press(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return file->isVisible(); }));
    press(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(waitUntil([&] { return !file->isVisible(); }));
}

} // namespace
