/*
 * Forwards a mode's Start/Stop button requests to its main window, which is looked up from the
 * view on each call; while the view is in no main window, each call does nothing.
 */
#include "modes/ChildViewController.h"

#include "modes/MainWindowControls.h"
#include "platform/dispatch/ThreadChecks.h"

#include <QPointer>
#include <QWidget>

void ChildViewController::enableStartButton()
{
    ASSERT_MAIN_THREAD();
    if (MainWindowControls* window = MainWindowControls::of(view()))
        window->enableStartStopButton();
}

void ChildViewController::disableStartButton()
{
    ASSERT_MAIN_THREAD();
    if (MainWindowControls* window = MainWindowControls::of(view()))
        window->disableStartStopButton();
}

std::function<void()> ChildViewController::enableStartButtonWhenDismissed()
{
    ASSERT_MAIN_THREAD();
    // The QPointer turns null once the view is destroyed, so a sheet dismissed after that finds no
    // window.
    return [view = QPointer<QWidget>(view())] {
        if (MainWindowControls* window = MainWindowControls::of(view))
            window->enableStartStopButton();
    };
}
