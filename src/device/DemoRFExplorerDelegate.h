#pragma once

#include <cstdint>
#include <vector>

// Receives the sweeps of the simulated analyzer, on its timer's queue.
class DemoRFExplorerDelegate {
public:
    virtual ~DemoRFExplorerDelegate() = default;
    // `scanGeneration` is the one the analyzer was started with, so that a sweep built for an
    // earlier scan can be told apart.
    virtual void receiveDemoSubscan(
        std::vector<int64_t> amplitudes, int64_t subscanIndex, uint64_t subscanStartHz, uint64_t scanGeneration)
        = 0;
};
