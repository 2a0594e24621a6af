#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where the program's own windows open: over the window they belong to, not wherever the window
// system puts a new window (without a window manager, or with a simple one, that is the screen's
// top-left corner), and a window of a kind already open steps down and right of it instead of
// hiding it exactly. Frames include the window decoration. Main thread.
class WindowPlacement {
public:
    static constexpr int kCascadeStep = 24;

    // A frame of `size` centred on `over`, then moved onto `screen` as far as it fits there.
    static QRect centred(QSize size, const QRect& over, const QRect& screen);
    // `frame` moved down and right by kCascadeStep until its top-left corner is none of `taken`;
    // a step that would leave `screen` starts again from the screen's top-left corner.
    static QRect cascaded(QRect frame, const QList<QPoint>& taken, const QRect& screen);

    // The frame `over`'s window has (the screen of `over`, or the primary screen, when it has none
    // shown), and that screen's geometry.
    static QRect frameOf(const QWidget* over);
    static QRect screenOf(const QWidget* over);

    // Moves the shown top-level `window` so that its frame is centred on `over`'s window.
    static void centreOver(QWidget* window, const QWidget* over);
};
