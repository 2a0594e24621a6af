#pragma once

#include "modes/ModeKind.h"

#include <QString>
#include <functional>

class ChildViewController;
class Dialogs;

// One mode as the shell knows it: which mode it is, its segment in the mode switcher, whether its
// view takes the keyboard focus when it is shown (the field its focus proxy names), and how it is
// made, over the dialogs service its alerts go through. The shell's list of modes
// (shell/ModeList) holds one entry per mode, in switcher order.
struct ModeEntry {
    ModeKind kind;
    QString title;
    bool focusWhenShown = false;
    std::function<ChildViewController*(Dialogs* dialogs)> make;

    // The entry of a mode class that declares `modeKind`, `modeTitle()` and `focusWhenShown`.
    template <class Mode> static ModeEntry of()
    {
        return { Mode::modeKind, Mode::modeTitle(), Mode::focusWhenShown, [](Dialogs* dialogs) { return new Mode(dialogs); } };
    }
};
