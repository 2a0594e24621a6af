#pragma once

#include "unattended/UnattendedLogger.h"

#include <cstdint>
#include <optional>

// The program run as an unattended logger: a core application only (no display is needed or
// opened), the system's ports or the demo link, SIGINT and SIGTERM as a stop, the status on
// standard error. Returns the exit status.
class UnattendedRun {
public:
    static int exec(int& argc, char** argv, const UnattendedLogger::Request& request);
    // When the arguments ask for a log (--log), parses them and runs it; nothing otherwise.
    static std::optional<int> runIfAsked(int& argc, char** argv);
    // A range in MHz as given on the command line; nothing when it cannot be read.
    static std::optional<std::uint64_t> hzOf(const QString& mhz);
};
