#include "platform/dispatch/SerialQueue.h"
#include "platform/dispatch/ThreadChecks.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

void mainThreadOnly() { ASSERT_MAIN_THREAD(); }

void queueOnly(SerialQueue& queue) { ASSERT_ON_QUEUE(queue); }

} // namespace

TEST(ThreadChecks, TellTheMainThreadAndAQueueFromOtherThreads)
{
    EXPECT_TRUE(isOnMainThread());
    bool onMainFromWorker = true;
    std::thread([&] { onMainFromWorker = isOnMainThread(); }).join();
    EXPECT_FALSE(onMainFromWorker);

    // Called where they belong, the checks let the call through.
    mainThreadOnly();
    SerialQueue queue(QStringLiteral("com.Tarnwell.CheckedQueue"));
    bool ranOnQueue = false;
    queue.addOperation([&] {
        queueOnly(queue);
        ranOnQueue = true;
    });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(ranOnQueue);
}

// A call on the wrong thread stops a debug build with the call's name and the thread it needs.
TEST(ThreadChecksDeathTest, AWrongThreadStopsTheProgramNamingTheCall)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the checks are compiled out of release builds";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread(mainThreadOnly).join(), "mainThreadOnly.* must run on the main thread");
    EXPECT_DEATH(
        {
            SerialQueue queue(QStringLiteral("com.Tarnwell.CheckedQueue"));
            queueOnly(queue);
        },
        "queueOnly.* must run on com.Tarnwell.CheckedQueue");
#endif
}
