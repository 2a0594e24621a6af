#pragma once

#include <cstdint>
#include <vector>

// Receives the sweeps of the simulated analyzer, on its timer's queue.
class DemoRFExplorerDelegate {
public:
    virtual ~DemoRFExplorerDelegate() = default;
    virtual void receiveDemoSubscan(
        std::vector<int64_t> amplitudes, int64_t subscanIndex, uint64_t subscanStartHz)
        = 0;
};
