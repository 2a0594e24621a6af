#include "modes/ChildViewController.h"

#include "modes/MainWindowControls.h"

#include <QPointer>
#include <QWidget>

void ChildViewController::enableStartButton()
{
    if (MainWindowControls* window = MainWindowControls::of(view()))
        window->enableStartStopButton();
}

void ChildViewController::disableStartButton()
{
    if (MainWindowControls* window = MainWindowControls::of(view()))
        window->disableStartStopButton();
}

std::function<void()> ChildViewController::enableStartButtonWhenDismissed()
{
    return [view = QPointer<QWidget>(view())] {
        if (MainWindowControls* window = MainWindowControls::of(view))
            window->enableStartStopButton();
    };
}
