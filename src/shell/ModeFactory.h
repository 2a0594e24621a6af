#pragma once

#include "modes/ModeKind.h"

class ChildViewController;

// Makes the mode controller of each mode. The parent controller takes ownership of the mode's view.
class ModeFactory {
public:
    static ChildViewController* createMode(ModeKind kind);
};
