#pragma once

#include <chrono>

// How long a log kept with no window waits on a serial analyzer: for its first usable report, and
// for a sweep of the range asked for. Past it the run ends with status 1, so that a service manager
// tries again. The help text gives the same figure.
struct AnalyzerWait {
    static constexpr std::chrono::seconds silence { 30 };
    // While no report has come, the analyzer is asked again this often: it may have been asleep
    // when the first request went out.
    static constexpr std::chrono::seconds askAgain { 3 };
};
