/*
 * Records each delegate call under one mutex, with the thread it ran on. Setups, sub-scans and
 * property sets each go to their own list, and every call also adds an Event to one shared list
 * that keeps the order across kinds. The getters return copies taken under the lock, so a test
 * thread may read while a device thread still calls in.
 */
#pragma once

#include "device/SubscanDelegate.h"

#include <QThread>
#include <mutex>
#include <string>
#include <vector>

// Records every call a device link makes, with the thread it came on.
class RecordingSubscanDelegate : public SubscanDelegate {
public:
    struct Setup {
        uint64_t startHz, stopHz, subscanSizeHz;
        int64_t totalSubscans, pointsPerSubscan;
    };
    // One entry per call in arrival order; index is the sub-scan's index for "subscan" and -1 for
    // the other kinds.
    struct Event {
        std::string kind; // "setup", "subscan", "limits"
        int64_t index = -1;
        QThread* thread = nullptr;
    };

    void setupCharts(uint64_t startHz, uint64_t stopHz, uint64_t subscanSizeHz, int64_t totalSubscans,
        int64_t pointsPerSubscan) override
    {
        std::lock_guard lock(mutex_);
        setups_.push_back({ startHz, stopHz, subscanSizeHz, totalSubscans, pointsPerSubscan });
        events_.push_back({ "setup", -1, QThread::currentThread() });
    }
    void processSubscan(std::shared_ptr<const Subscan> subscan) override
    {
        std::lock_guard lock(mutex_);
        subscans_.push_back(subscan);
        events_.push_back({ "subscan", subscan->index(), QThread::currentThread() });
    }
    void setRFEProperties(const RFEProperties& properties) override
    {
        std::lock_guard lock(mutex_);
        limits_.push_back(properties);
        events_.push_back({ "limits", -1, QThread::currentThread() });
    }

    // Returns a copy, so the caller's vector stays unchanged while later calls append.
    std::vector<Setup> setups() const
    {
        std::lock_guard lock(mutex_);
        return setups_;
    }
    std::vector<std::shared_ptr<const Subscan>> subscans() const
    {
        std::lock_guard lock(mutex_);
        return subscans_;
    }
    std::vector<RFEProperties> limits() const
    {
        std::lock_guard lock(mutex_);
        return limits_;
    }
    std::vector<Event> events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    size_t subscanCount() const
    {
        std::lock_guard lock(mutex_);
        return subscans_.size();
    }
    // Sub-scan indexes in arrival order; calls with indexes 0 then 1 give {0, 1}.
    std::vector<int64_t> indexes() const
    {
        std::lock_guard lock(mutex_);
        std::vector<int64_t> result;
        for (const auto& s : subscans_)
            result.push_back(s->index());
        return result;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Setup> setups_;
    std::vector<std::shared_ptr<const Subscan>> subscans_;
    std::vector<RFEProperties> limits_;
    std::vector<Event> events_;
};
