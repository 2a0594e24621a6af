/*
 * Makes Escape close a window, or run a given action instead, through a shortcut owned by the
 * window and active while the window is active, whichever child has the focus.
 */
#include "platform/dialogs/KeyboardClose.h"

#include <QShortcut>
#include <QWidget>

void KeyboardClose::install(QWidget* window, std::function<void()> close)
{
    if (!close)
        close = [window] { window->close(); };
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window, std::move(close));
}
