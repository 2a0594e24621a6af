#include "platform/dispatch/HandOffBatch.h"
#include "platform/dispatch/SerialQueue.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A gate an operation waits at until the test opens it.
struct Gate {
    std::promise<void> promise;
    std::shared_future<void> future = promise.get_future().share();
    void open() { promise.set_value(); }
    void wait() const { future.wait(); }
};

} // namespace

TEST(SerialQueue, RunsOneOperationAtATimeInOrderOffTheCallingThread)
{
    SerialQueue queue(QStringLiteral("com.Tarnwell.TestQueue"));
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> concurrent { 0 };
    std::atomic<int> overlaps { 0 };
    std::atomic<bool> onCaller { false };
    const auto caller = std::this_thread::get_id();
    for (int i = 0; i < 200; ++i) {
        queue.addOperation([&, i] {
            if (++concurrent > 1)
                ++overlaps;
            if (std::this_thread::get_id() == caller)
                onCaller = true;
            {
                std::lock_guard lock(mutex);
                order.push_back(i);
            }
            --concurrent;
        });
    }
    queue.waitUntilAllOperationsAreFinished();
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_EQ(overlaps, 0);
    EXPECT_FALSE(onCaller);
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(SerialQueue, CountsPendingAndRunningAndCancelsOnlyPending)
{
    SerialQueue queue(QStringLiteral("q"));
    Gate started, release;
    std::atomic<int> countInside { -1 };
    std::atomic<bool> firstFinished { false };
    std::atomic<int> laterRuns { 0 };
    queue.addOperation([&] {
        started.open();
        release.wait();
        firstFinished = true;
    });
    started.wait();
    queue.addOperation([&] { ++laterRuns; });
    queue.addOperation([&] { ++laterRuns; });
    EXPECT_EQ(queue.operationCount(), 3);

    queue.cancelAll();
    EXPECT_EQ(queue.operationCount(), 1); // the running one stays
    queue.addOperation([&] { countInside = queue.operationCount(); });
    release.open();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(firstFinished);
    EXPECT_EQ(laterRuns, 0);
    EXPECT_EQ(countInside, 1); // an operation sees itself only
}

TEST(SerialQueue, WaitForRunningOperation)
{
    SerialQueue queue(QStringLiteral("q"));
    EXPECT_EQ(queue.operationCount(), 0);
    queue.waitForRunningOperation(); // idle: returns at once

    Gate started, release;
    std::atomic<bool> firstFinished { false };
    queue.addOperation([&] {
        started.open();
        release.wait();
        firstFinished = true;
    });
    started.wait();
    std::thread opener([&] { release.open(); });
    queue.waitForRunningOperation();
    EXPECT_TRUE(firstFinished);
    opener.join();

    // From inside its own operation the wait would deadlock; it returns at once instead.
    std::atomic<bool> returned { false };
    queue.addOperation([&] {
        queue.waitForRunningOperation();
        queue.waitUntilAllOperationsAreFinished();
        returned = true;
    });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(returned);
}

TEST(SerialQueue, DestructionFinishesTheRunningOperationAndDropsThePending)
{
    std::atomic<bool> runningFinished { false };
    std::atomic<bool> pendingRan { false };
    Gate started, proceed;
    {
        SerialQueue queue(QStringLiteral("q"));
        queue.addOperation([&] {
            started.open();
            proceed.wait();
            // Still running when the destructor drops the pending operation.
            while (queue.operationCount() > 1)
                std::this_thread::yield();
            runningFinished = true;
        });
        queue.addOperation([&] { pendingRan = true; });
        started.wait();
        proceed.open();
    }
    EXPECT_TRUE(runningFinished);
    EXPECT_FALSE(pendingRan);

    // A queue released by one of its own operations does not join itself.
    auto owned
        = std::make_shared<std::unique_ptr<SerialQueue>>(std::make_unique<SerialQueue>(QStringLiteral("q")));
    std::promise<void> released;
    (*owned)->addOperation([owned, &released] {
        owned->reset();
        released.set_value();
    });
    released.get_future().wait();
}

// The owner of a queue may go away from inside one of the queue's operations, while another
// thread is still inside a call on that queue: that call must not touch the queue once it has
// handed its work over. Only ThreadSanitizer (or AddressSanitizer, when the timing lands) sees a
// call that reads the released queue.
TEST(SerialQueue, CallsStayOffAQueueThatItsOwnOperationReleases)
{
    for (int round = 0; round < 40; ++round) {
        auto owner = std::make_shared<std::unique_ptr<SerialQueue>>(
            std::make_unique<SerialQueue>(QStringLiteral("q")));
        SerialQueue* const queue = owner->get();
        Gate busy;
        std::promise<void> released;
        // Keeps the worker busy, without any tie to the calling thread, until the release is queued.
        queue->addOperation([&busy] {
            busy.open();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
        busy.wait();
        queue->addOperation([owner, &released] {
            owner->reset();
            released.set_value();
        });
        if (round % 2 == 1)
            queue->waitUntilAllOperationsAreFinished();
        owner.reset();
        released.get_future().wait();
    }
}

// Work added inside a hand-off batch waits, unwoken, for the batch's end, in order with the rest;
// waiting for the queue inside the batch wakes it rather than waiting for ever.
TEST(SerialQueue, WorkWakingAtHandOffWaitsForTheBatchEnd)
{
    SerialQueue queue(QStringLiteral("q"));
    std::vector<int> ran; // on the queue's worker
    int pendingInBatch = -1;
    {
        const HandOffBatch batch;
        queue.addOperationWakingAtHandOff([&] { ran.push_back(1); });
        queue.addOperationWakingAtHandOff([&] { ran.push_back(2); });
        pendingInBatch = queue.operationCount();
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(pendingInBatch, 2) << "the worker was woken inside the batch";
    EXPECT_EQ(ran, (std::vector<int> { 1, 2 }));

    {
        const HandOffBatch batch;
        queue.addOperationWakingAtHandOff([&] { ran.push_back(3); });
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(ran, (std::vector<int> { 1, 2, 3 }));
    }
}
