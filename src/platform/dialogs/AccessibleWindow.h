#pragma once

// What assistive technology is told of a window made of a plain widget (About, Check for Updates,
// the combined report): a window, where the toolkit says "filler" as of any pane, so that a reader
// does not announce one as a part of another window.
class AccessibleWindow {
public:
    // Makes QAccessible answer so for every plain widget that is a window (once per process).
    static void install();
};
