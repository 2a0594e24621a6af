#pragma once

// The superuser writes into any folder, so a test of what a user may not do means nothing as root,
// where CI runs. Such a test begins with
//
//     if (UnprivilegedUser::ranThisTest())
//         return;
//
// As the superuser, the test then runs again, alone, in a process of the same test binary as the
// user `nobody` (with a home and temporary folder of that user's own), and its outcome and output
// are this test's. As any other user the test simply runs.
class UnprivilegedUser {
public:
    // True when the current test ran as `nobody` (the caller then returns); false when the caller
    // runs it itself.
    static bool ranThisTest();
};
