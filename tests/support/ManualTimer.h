#pragma once

#include "platform/dispatch/RepeatingTimer.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Repeating timers that fire only when the test says so. The factory keeps the state of every
// timer it made, so a test can still see a timer that its owner has already dropped.
class ManualTimerFactory {
public:
    struct State {
        std::function<void()> handler;
        std::atomic<bool> running { false };
        std::atomic<bool> cancelled { false };
        std::atomic<bool> destroyed { false };
        // Fires once if running; true when it fired.
        bool fire()
        {
            if (!running || destroyed)
                return false;
            handler();
            return true;
        }
    };

    std::unique_ptr<RepeatingTimer> make(std::function<void()> handler)
    {
        auto state = std::make_shared<State>();
        state->handler = std::move(handler);
        std::lock_guard lock(mutex_);
        states_.push_back(state);
        return std::make_unique<Timer>(state);
    }
    std::shared_ptr<State> latest() const
    {
        std::lock_guard lock(mutex_);
        return states_.empty() ? nullptr : states_.back();
    }
    std::vector<std::shared_ptr<State>> all() const
    {
        std::lock_guard lock(mutex_);
        return states_;
    }
    // Fires every live running timer once; how many fired.
    int fireAll()
    {
        int fired = 0;
        for (const auto& state : all())
            fired += state->fire() ? 1 : 0;
        return fired;
    }

private:
    class Timer : public RepeatingTimer {
    public:
        explicit Timer(std::shared_ptr<State> state)
            : state_(std::move(state))
        {
        }
        ~Timer() override
        {
            state_->running = false;
            state_->destroyed = true;
        }
        void resume() override { state_->running = true; }
        void cancel() override
        {
            state_->running = false;
            state_->cancelled = true;
        }

    private:
        std::shared_ptr<State> state_;
    };

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<State>> states_;
};
