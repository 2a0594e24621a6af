#include "platform/dialogs/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QRect WindowPlacement::centred(QSize size, const QRect& over, const QRect& screen)
{
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(over.center());
    // Onto the screen: right and bottom edges first, so that a frame larger than the screen
    // keeps its top-left corner (and its title bar) on it.
    frame.moveRight(std::min(frame.right(), screen.right()));
    frame.moveBottom(std::min(frame.bottom(), screen.bottom()));
    frame.moveLeft(std::max(frame.left(), screen.left()));
    frame.moveTop(std::max(frame.top(), screen.top()));
    return frame;
}

QRect WindowPlacement::cascaded(QRect frame, const QList<QPoint>& taken, const QRect& screen)
{
    // Bounded: with the screen's corner taken as well, the frame stays where the last step left it.
    for (qsizetype step = 0; step <= taken.size() && taken.contains(frame.topLeft()); ++step) {
        frame.translate(kCascadeStep, kCascadeStep);
        if (!screen.contains(frame))
            frame.moveTopLeft(screen.topLeft());
    }
    return frame;
}

QRect WindowPlacement::screenOf(const QWidget* over)
{
    QScreen* screen = over ? over->window()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

QRect WindowPlacement::frameOf(const QWidget* over)
{
    const QWidget* window = over ? over->window() : nullptr;
    return window && window->isVisible() ? window->frameGeometry() : screenOf(over);
}

void WindowPlacement::centreOver(QWidget* window, const QWidget* over)
{
    if (!window)
        return;
    const QRect frame = centred(window->frameGeometry().size(), frameOf(over), screenOf(over));
    window->move(frame.topLeft());
}
