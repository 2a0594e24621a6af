#include "platform/dispatch/SerialQueue.h"

#include "platform/dispatch/HandOffBatch.h"

#include <cstdio>
#include <exception>
#include <pthread.h>

SerialQueue::SerialQueue(QString name)
    : name_(std::move(name))
    , state_(std::make_shared<State>())
{
    // The worker owns a reference to the state, so that a queue released from one of its own
    // operations can let its worker finish on its own.
    thread_ = std::thread(&SerialQueue::run, state_, name_);
}

SerialQueue::~SerialQueue()
{
    std::deque<Operation> dropped;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        dropped.swap(state_->pending);
    }
    state_->changed.notify_all();
    dropped.clear();
    if (std::this_thread::get_id() == thread_.get_id())
        thread_.detach();
    else
        thread_.join();
}

void SerialQueue::run(const std::shared_ptr<State>& state, const QString& name)
{
    // Thread names are cut to 15 bytes; the end of a dotted name tells the queues apart.
    const QByteArray shortName = name.section(QLatin1Char('.'), -1).left(15).toUtf8();
    pthread_setname_np(pthread_self(), shortName.constData());

    std::unique_lock lock(state->mutex);
    for (;;) {
        state->changed.wait(lock, [&] { return state->stopping || !state->pending.empty(); });
        if (state->stopping)
            return;
        Operation operation = std::move(state->pending.front());
        state->pending.pop_front();
        state->running = true;
        ++state->started;
        lock.unlock();
        try {
            operation();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: operation failed: %s\n", name.toUtf8().constData(), error.what());
        } catch (...) {
            std::fprintf(stderr, "%s: operation failed\n", name.toUtf8().constData());
        }
        operation = nullptr; // captured state dies outside the lock
        lock.lock();
        state->running = false;
        ++state->finished;
        state->changed.notify_all();
    }
}

// Each call below holds its own reference to the state: once the lock is let go, an operation on
// the worker may release this queue (its owner going away), and the queue's members with it.

void SerialQueue::addOperation(Operation operation)
{
    if (const std::shared_ptr<State> state = enqueue(std::move(operation)))
        state->changed.notify_all();
}

void SerialQueue::addOperationWakingAtHandOff(Operation operation)
{
    if (std::shared_ptr<State> state = enqueue(std::move(operation)))
        HandOffBatch::atEnd([state = std::move(state)] { state->changed.notify_all(); });
}

std::shared_ptr<SerialQueue::State> SerialQueue::enqueue(Operation operation)
{
    if (!operation)
        return nullptr;
    std::shared_ptr<State> state = state_;
    std::lock_guard lock(state->mutex);
    if (state->stopping)
        return nullptr;
    state->pending.push_back(std::move(operation));
    return state;
}

void SerialQueue::cancelAll()
{
    const std::shared_ptr<State> state = state_;
    std::deque<Operation> dropped;
    {
        std::lock_guard lock(state->mutex);
        dropped.swap(state->pending);
    }
    state->changed.notify_all();
}

int SerialQueue::operationCount() const
{
    std::lock_guard lock(state_->mutex);
    return static_cast<int>(state_->pending.size()) + (state_->running ? 1 : 0);
}

bool SerialQueue::isCurrentThread() const
{
    return std::this_thread::get_id() == thread_.get_id();
}

void SerialQueue::waitForRunningOperation()
{
    if (isCurrentThread())
        return;
    const std::shared_ptr<State> state = state_;
    std::unique_lock lock(state->mutex);
    if (!state->running)
        return;
    const uint64_t target = state->started;
    state->changed.wait(lock, [&] { return state->finished >= target; });
}

void SerialQueue::waitUntilAllOperationsAreFinished()
{
    if (isCurrentThread())
        return;
    const std::shared_ptr<State> state = state_;
    std::unique_lock lock(state->mutex);
    // The worker may not have been woken yet for what waits (addOperationWakingAtHandOff).
    state->changed.notify_all();
    state->changed.wait(lock, [&] { return state->stopping || (state->pending.empty() && !state->running); });
}
