/*
 * Checks a repeating timer: it stays silent until resumed, runs its handler on a thread other than
 * the caller's, stops for good once cancelled, and can be cancelled from inside its own handler.
 */
#include "platform/dispatch/DispatchTimer.h"

#include <QTest>
#include <atomic>
#include <future>
#include <gtest/gtest.h>

TEST(DispatchTimer, CreatedStoppedFiresAtOnceWhenResumedAndNeverAfterCancel)
{
    std::atomic<int> fired { 0 };
    std::atomic<bool> offCaller { true };
    const auto caller = std::this_thread::get_id();
    DispatchTimer timer(QStringLiteral("com.Tarnwell.TestTimer"), std::chrono::milliseconds(1), [&] {
        if (std::this_thread::get_id() == caller)
            offCaller = false;
        ++fired;
    });
    // At a 1 ms interval, twenty milliseconds would give about twenty ticks if creation alone
    // started the timer.
    QTest::qWait(20);
    EXPECT_EQ(fired, 0);

    timer.resume();
    timer.resume(); // a second resume starts nothing more
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired >= 3; }, 5000));
    timer.cancel();
    const int afterCancel = fired;
    QTest::qWait(20);
    EXPECT_EQ(fired, afterCancel);
    EXPECT_TRUE(offCaller);

    timer.resume(); // a cancelled timer stays cancelled
    QTest::qWait(20);
    EXPECT_EQ(fired, afterCancel);
}

TEST(DispatchTimer, AHandlerMayCancelItsOwnTimer)
{
    std::promise<void> done;
    std::atomic<int> fired { 0 };
    std::unique_ptr<DispatchTimer> timer;
    timer = std::make_unique<DispatchTimer>(QStringLiteral("t"), std::chrono::milliseconds(1), [&] {
        if (++fired == 2) {
            timer->cancel();
            done.set_value();
        }
    });
    timer->resume();
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // The handler reaches the timer through this pointer, so it is reset only after the promise
    // shows the second tick already cancelled it.
    timer.reset();
    EXPECT_EQ(fired, 2);
}
