#pragma once

#include <QTest>
#include <functional>

// Waits, processing events, until `condition` holds; bounded so that a fault fails the test
// instead of hanging it.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 30000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}
