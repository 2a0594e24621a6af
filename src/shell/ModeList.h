#pragma once

#include "modes/ModeEntry.h"

#include <QStringList>
#include <vector>

// The application's modes, in the order of the mode switcher and of the parent controller's
// modes, each with its report window. A new mode is one line in ModeList.cpp.
class ModeList {
public:
    // The place of the mode shown when the main window first appears.
    static constexpr int firstShown = 0;

    static const std::vector<ModeEntry>& all();
    static QStringList titles();
};
