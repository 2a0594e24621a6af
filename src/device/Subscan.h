#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// One accepted sweep of the analyzer: the amplitudes of one sub-scan and its place in the scan.
class Subscan {
public:
    Subscan(std::vector<int64_t> amplitudes, int64_t index, int64_t totalSubscans, uint64_t subscanStartHz,
        uint64_t stepSizeHz);

    const std::vector<int64_t>& amplitudes() const { return amplitudes_; }
    int64_t index() const { return index_; }
    int64_t totalSubscans() const { return totalSubscans_; }
    uint64_t subscanStartHz() const { return subscanStartHz_; }
    uint64_t stepSizeHz() const { return stepSizeHz_; }

    void setAmplitudes(std::vector<int64_t> amplitudes) { amplitudes_ = std::move(amplitudes); }
    void setIndex(int64_t index) { index_ = index; }
    void setTotalSubscans(int64_t totalSubscans) { totalSubscans_ = totalSubscans; }
    void setSubscanStartHz(uint64_t hz) { subscanStartHz_ = hz; }
    void setStepSizeHz(uint64_t hz) { stepSizeHz_ = hz; }

private:
    std::vector<int64_t> amplitudes_; // dBm, lowest frequency first
    int64_t index_;
    int64_t totalSubscans_;
    uint64_t subscanStartHz_;
    uint64_t stepSizeHz_;
};
