/*
 * The timer's members are shared with its thread through a State held by a shared_ptr. A thread
 * detached by cancel() from its own handler keeps that State alive. threadMutex_ keeps resume()
 * and cancel() from starting or joining thread_ at the same time.
 */
#pragma once

#include "platform/dispatch/RepeatingTimer.h"

#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// RepeatingTimer on a worker thread of its own (the timer's serial queue).
class DispatchTimer : public RepeatingTimer {
public:
    DispatchTimer(QString queueName, std::chrono::nanoseconds interval, std::function<void()> handler);
    ~DispatchTimer() override;

    void resume() override;
    void cancel() override;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool cancelled = false;
    };

    const QString queueName_;
    const std::chrono::nanoseconds interval_;
    std::function<void()> handler_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::mutex threadMutex_;
    std::thread thread_;
};
