#pragma once

class ChildViewController;

// Makes the mode controller of each mode index (0 spectrum analysis, 1 monitored frequencies,
// 2 monitored bands, 3 logging). The parent controller takes ownership of the mode's view.
class ModeFactory {
public:
    static ChildViewController* createMode(int index);
};
