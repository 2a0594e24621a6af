/*
 * Writes the broken thread contract to stderr and flushes it, so the line survives the abort.
 */
#include "platform/dispatch/ThreadChecks.h"

#include <cstdio>
#include <cstdlib>

void threadContractBroken(const char* call, const char* expected, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: %s must run on %s\n", file, line, call, expected);
    std::fflush(stderr);
    std::abort();
}
