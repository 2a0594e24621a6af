#pragma once

#include <QString>
#include <QStringList>

// The superuser writes into any folder, so a test of what a user may not do means nothing as root,
// where CI runs. Such a test begins with
//
//     if (UnprivilegedUser::ranThisTest())
//         return;
//
// As the superuser, the test then runs again, alone, in a process of the same test binary as the
// user `nobody` (with a home and temporary folder of that user's own), and its outcome and output
// are this test's. As any other user the test simply runs.
//
// The test binary, and the programs of the build the test runs, are copied into that user's
// folder first: the build may lie where `nobody` cannot reach (a checkout under /root, a folder
// made by mktemp). Such a test names them with `program()`.
class UnprivilegedUser {
public:
    // True when the current test ran as `nobody` (the caller then returns); false when the caller
    // runs it itself. `programs` are the build's programs the test runs.
    static bool ranThisTest(const QStringList& programs = {});
    // Where the test finds the build's program at `path`: its copy in a run as `nobody`, else `path`.
    static QString program(const QString& path);
};
