#pragma once

#include "unattended/UnattendedLogger.h"

// The program run as an unattended logger: a core application only (no display is needed or
// opened), the system's ports or the demo link, SIGINT, SIGTERM and SIGHUP as a stop (unless
// inherited as ignored), the status on standard error. Returns the exit status.
class UnattendedRun {
public:
    static int exec(int& argc, char** argv, const UnattendedLogger::Request& request);
};
