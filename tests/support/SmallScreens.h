#pragma once

// The small screens every window of the program must fit: 1280 × 720, and 1920 × 1080 at scale 2
// (960 × 540 of the program's own pixels). The screens and the scale are fixed when the application
// starts, so a test of them runs again in a fresh process of its binary for each screen.
class SmallScreens {
public:
    // Whether this process is such a run.
    static bool current();
    // Runs the test `name` ("Suite.Test") of this binary once on each screen, without a window
    // manager, and expects every run to pass; a failure shows that run's output.
    static void runEach(const char* name);
};
