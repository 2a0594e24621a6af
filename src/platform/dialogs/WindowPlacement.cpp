#include "platform/dialogs/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

QScreen* screenOfWindow(const QWidget* over)
{
    QScreen* screen = over ? over->window()->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

QRect WindowPlacement::centred(QSize size, const QRect& over, const QRect& screen)
{
    QRect frame(QPoint(0, 0), screen.isEmpty() ? size : size.boundedTo(screen.size()));
    frame.moveCenter(over.center());
    if (screen.isEmpty())
        return frame;
    // Onto the screen: right and bottom edges first, so that the title bar stays on it whatever
    // happens.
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
    QScreen* screen = screenOfWindow(over);
    return screen ? screen->geometry() : QRect();
}

QRect WindowPlacement::availableOf(const QWidget* over)
{
    QScreen* screen = screenOfWindow(over);
    return screen ? screen->availableGeometry() : QRect();
}

QRect WindowPlacement::frameOf(const QWidget* over)
{
    const QWidget* window = over ? over->window() : nullptr;
    return window && window->isVisible() ? window->frameGeometry() : screenOf(over);
}

QSize WindowPlacement::fitInto(QWidget* window, const QRect& area)
{
    QSize frame = window->frameGeometry().size() - window->geometry().size();
    if (frame.isNull())
        frame = kFrameRoom;
    if (area.isEmpty())
        return window->frameGeometry().size();
    const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
    const QSize size = window->size().boundedTo(room);
    if (window->minimumSize() == window->maximumSize()) {
        window->setFixedSize(size);
    } else {
        // A smallest size, its own or its layout's, that the area cannot take: the layout then
        // shares out what there is.
        const QSize smallest = window->minimumSize().expandedTo(window->minimumSizeHint());
        if (smallest.width() > room.width() || smallest.height() > room.height())
            window->setMinimumSize(smallest.boundedTo(room));
        window->resize(size);
    }
    return window->frameGeometry().size();
}

void WindowPlacement::centreOver(QWidget* window, const QWidget* over)
{
    if (!window)
        return;
    const QRect area = availableOf(over);
    const QRect frame = centred(fitInto(window, area), frameOf(over), area);
    window->move(frame.topLeft());
}
