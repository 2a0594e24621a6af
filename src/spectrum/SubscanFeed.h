#pragma once

#include <cstdint>
#include <span>

// The four entry points the chart manager calls for a sub-scan, by its place in the scan; a data
// source that takes sub-scans of a range implements one feed for all four. Amplitude k belongs
// to point startIndex + k, for points up to stopIndex (exclusive).
class SubscanFeed {
public:
    enum class Position { Only, First, Intermediate, Last };

    void chartOnlySubscan(
        std::span<const std::int64_t> amplitudes, std::int64_t startIndex, std::int64_t stopIndex)
    {
        feed(amplitudes, startIndex, stopIndex, Position::Only);
    }
    void chartFirstSubscan(
        std::span<const std::int64_t> amplitudes, std::int64_t startIndex, std::int64_t stopIndex)
    {
        feed(amplitudes, startIndex, stopIndex, Position::First);
    }
    void chartIntermediateSubscan(
        std::span<const std::int64_t> amplitudes, std::int64_t startIndex, std::int64_t stopIndex)
    {
        feed(amplitudes, startIndex, stopIndex, Position::Intermediate);
    }
    void chartLastSubscan(
        std::span<const std::int64_t> amplitudes, std::int64_t startIndex, std::int64_t stopIndex)
    {
        feed(amplitudes, startIndex, stopIndex, Position::Last);
    }

protected:
    ~SubscanFeed() = default;

    static bool endsScan(Position position)
    {
        return position == Position::Only || position == Position::Last;
    }

    // Reading queue.
    virtual void feed(std::span<const std::int64_t> amplitudes, std::int64_t startIndex,
        std::int64_t stopIndex, Position position)
        = 0;
};
