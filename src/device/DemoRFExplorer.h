#pragma once

#include "platform/dispatch/RepeatingTimer.h"

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class DemoRFExplorerDelegate;

// The simulated analyzer of demo mode: replays the bundled trace, one sweep of the current
// sub-scan every 0.3 s, with noise of -7 to +6 dB and a floor of -120 dBm.
class DemoRFExplorer {
public:
    static constexpr int64_t kFloorDbm = -120;

    // Makes the repeating timer (created stopped) that calls `tick`.
    using TimerFactory = std::function<std::unique_ptr<RepeatingTimer>(std::function<void()> tick)>;
    // Reads the trace's amplitudes and calls back on the main thread; the call is dropped when
    // `context` is destroyed first. An unreadable trace never calls back.
    using TraceLoader = std::function<void(QObject* context, std::function<void(std::vector<int>)> loaded)>;
    // A uniformly distributed integer from 0 to 13.
    using RandomSource = std::function<int()>;

    DemoRFExplorer();
    DemoRFExplorer(TimerFactory timerFactory, TraceLoader traceLoader, RandomSource random);
    ~DemoRFExplorer();
    DemoRFExplorer(const DemoRFExplorer&) = delete;
    DemoRFExplorer& operator=(const DemoRFExplorer&) = delete;

    // Set once, right after creation.
    void setDelegate(DemoRFExplorerDelegate* delegate) { delegate_ = delegate; }

    // Every sweep of this start carries `scanGeneration` to the delegate.
    void start(int64_t totalSubscans, int64_t pointsPerSubscan, uint64_t scanGeneration = 0);
    void setNextSubscan(uint64_t subscanStartHz, uint64_t subscanEndHz);
    void stop();
    void resumeTimer();
    void cancelTimer();

    int64_t currentSubscanIndex() const { return currentSubscanIndex_; }
    uint64_t currentSubscanStartHz() const { return currentSubscanStartHz_; }
    uint64_t currentSubscanStopHz() const { return currentSubscanStopHz_; }
    bool hasTimer() const;
    bool isTimerReadyToResume() const;

    // One sweep of the current sub-scan, as the timer builds it.
    std::vector<int64_t> makeSweep();
    std::vector<int64_t> makeSweep(int64_t subscanIndex);

private:
    void tick(uint64_t scanGeneration);
    void traceLoaded(uint64_t generation, std::vector<int> amplitudes);

    TimerFactory timerFactory_;
    TraceLoader traceLoader_;
    RandomSource random_;
    std::atomic<DemoRFExplorerDelegate*> delegate_ { nullptr };
    QObject loadContext_; // lives on the creating (main) thread

    std::atomic<uint64_t> currentSubscanStartHz_ { 0 };
    std::atomic<uint64_t> currentSubscanStopHz_ { 0 };
    std::atomic<int64_t> currentSubscanIndex_ { 0 };

    mutable std::mutex mutex_; // the timer and the scan state below
    std::unique_ptr<RepeatingTimer> timer_;
    bool isTimerReadyToResume_ = true;
    uint64_t generation_ = 0;
    std::shared_ptr<const std::vector<int64_t>> demoAmplitudes_;
    std::optional<int64_t> totalSubscans_;
    std::optional<int64_t> valuesPerSubscan_;
    std::optional<int64_t> valuesInTracePerSubscan_;
    std::optional<int64_t> valuesInTraceToSkip_;
    std::mutex randomMutex_;
};
