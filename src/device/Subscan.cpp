/*
 * Builds a Subscan, taking over the amplitude vector by move and storing its index, count, start
 * and step.
 */
#include "device/Subscan.h"

#include <utility>

Subscan::Subscan(std::vector<int64_t> amplitudes, int64_t index, int64_t totalSubscans,
    uint64_t subscanStartHz, uint64_t stepSizeHz)
    : amplitudes_(std::move(amplitudes))
    , index_(index)
    , totalSubscans_(totalSubscans)
    , subscanStartHz_(subscanStartHz)
    , stepSizeHz_(stepSizeHz)
{
}
