#pragma once

#include <QTest>
#include <cstdint>
#include <functional>

constexpr std::uint64_t kMHz = 1'000'000;

// Waits, processing events, until `condition` holds; bounded so that a fault fails the test
// instead of hanging it.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 30000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}
