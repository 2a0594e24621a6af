#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where the program's own windows open: over the window they belong to, not wherever the window
// system puts a new window (without a window manager, or with a simple one, that is the screen's
// top-left corner), and a window of a kind already open steps down and right of it instead of
// hiding it exactly. Every window lies within the available area of its screen, frame and
// buttons included: one larger than that area is made smaller, as a window manager would not do
// for it. Frames include the window decoration. Main thread.
class WindowPlacement {
public:
    static constexpr int kCascadeStep = 24;
    // What the window system's frame (title bar and borders) is taken to add to a window while it
    // is not known: before the window is mapped, or with no window manager to tell it.
    static constexpr QSize kFrameRoom { 16, 48 };

    // A frame of `size`, at most as large as `screen`, centred on `over`, then moved onto `screen`.
    static QRect centred(QSize size, const QRect& over, const QRect& screen);
    // `frame` moved down and right by kCascadeStep until its top-left corner is none of `taken`;
    // a step that would leave `screen` starts again from the screen's top-left corner.
    static QRect cascaded(QRect frame, const QList<QPoint>& taken, const QRect& screen);

    // The frame `over`'s window has (the screen of `over`, or the primary screen, when it has none
    // shown), and that screen's whole geometry and its available area (less panels and docks).
    static QRect frameOf(const QWidget* over);
    static QRect screenOf(const QWidget* over);
    static QRect availableOf(const QWidget* over);

    // Makes the top-level `window` fit `area` with its frame: its size and its smallest size are
    // bounded by what the area leaves beside the frame; a window that fits keeps its size. Gives
    // the size of its frame.
    static QSize fitInto(QWidget* window, const QRect& area);

    // Fits the shown top-level `window` into the available area of `over`'s screen and moves it so
    // that its frame is centred on `over`'s window as far as that area allows.
    static void centreOver(QWidget* window, const QWidget* over);
};
