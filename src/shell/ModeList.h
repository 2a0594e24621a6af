#pragma once

#include "modes/ModeEntry.h"

#include <QStringList>
#include <vector>

// The application's modes, in the order of the mode switcher and of ModeKind, each with its report
// window. A new mode is one line in ModeList.cpp.
class ModeList {
public:
    static const std::vector<ModeEntry>& all();
    static QStringList titles();
};
