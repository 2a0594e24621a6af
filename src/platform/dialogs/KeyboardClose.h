#pragma once

#include <functional>

class QWidget;

// Secondary windows that are no dialogs do not close on Escape by themselves.
class KeyboardClose {
public:
    // Escape closes `window`, whichever of its controls has the focus. `close`, when given, runs
    // instead of the window's own close() (a window whose Cancel button must also stop its work).
    static void install(QWidget* window, std::function<void()> close = {});
};
