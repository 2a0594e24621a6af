/*
 * Runs a handler repeatedly on one thread of its own. The flag, lock and condition live in a
 * shared State, so the running thread and cancel() see the same values. A cancelled timer cannot
 * be resumed.
 */
#include "platform/dispatch/DispatchTimer.h"

#include <pthread.h>

DispatchTimer::DispatchTimer(
    QString queueName, std::chrono::nanoseconds interval, std::function<void()> handler)
    : queueName_(std::move(queueName))
    , interval_(interval)
    , handler_(std::move(handler))
{
}

DispatchTimer::~DispatchTimer()
{
    cancel();
}

void DispatchTimer::resume()
{
    std::lock_guard threadLock(threadMutex_);
    // A second resume() while the thread exists starts nothing.
    if (thread_.joinable())
        return;
    {
        std::lock_guard lock(state_->mutex);
        // A cancel() before the first resume() means the thread is never started.
        if (state_->cancelled)
            return;
    }
    // The thread keeps its own references, so a handler that ends up cancelling its own timer
    // finishes safely.
    thread_ = std::thread([state = state_, handler = handler_, interval = interval_,
                              name = queueName_.section(QLatin1Char('.'), -1).left(15).toUtf8()] {
        pthread_setname_np(pthread_self(), name.constData());
        std::unique_lock lock(state->mutex);
        // Times are counted from the first run, not from each handler's end. With a 100 ms
        // interval and a handler taking 250 ms, the targets at 100 and 200 ms are already past, so
        // the next runs start without a wait until the schedule is caught up.
        auto next = std::chrono::steady_clock::now();
        while (!state->cancelled) {
            lock.unlock();
            handler();
            lock.lock();
            next += interval;
            state->changed.wait_until(lock, next, [&] { return state->cancelled; });
        }
    });
}

void DispatchTimer::cancel()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->cancelled = true;
    }
    state_->changed.notify_all();
    std::lock_guard threadLock(threadMutex_);
    if (!thread_.joinable())
        return;
    // Called from the handler, the thread cannot join itself. It is detached and exits after the
    // current run.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}
