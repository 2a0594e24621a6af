/*
 * Simulates an analyzer by replaying a recorded trace as sweeps. `start` records the plan's sizes,
 * replaces the timer with a stopped one bound to the scan generation and asks for the trace. Only
 * the latest start's trace is kept: `traceLoaded` derives how much of the trace each sub-scan and
 * each point covers, then resumes the timer. Each tick builds a sweep for the current sub-scan
 * index and hands it to the delegate, and `setNextSubscan` steps that index. `mutex_` guards the
 * timer and the sizes, atomics hold the delegate and the current sub-scan, and a second mutex
 * serializes the random source.
 */
#include "device/DemoRFExplorer.h"

#include "device/DemoRFExplorerDelegate.h"
#include "platform/dispatch/DispatchTimer.h"
#include "settings/CSVReaderWriter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace {

std::unique_ptr<RepeatingTimer> dispatchTimer(std::function<void()> tick)
{
    // The default timer ticks every 300 ms on its own dispatch queue.
    return std::make_unique<DispatchTimer>(
        QStringLiteral("com.Tarnwell.DemoDataQueue"), std::chrono::milliseconds(300), std::move(tick));
}

void bundledTrace(QObject* context, std::function<void(std::vector<int>)> loaded)
{
    // The default loader reads the trace bundled as a Qt resource.
    CSVReaderWriter::sharedInstance().readAmplitudesFromCSV(
        QStringLiteral(":/demoTrace1.csv"), std::move(loaded), context);
}

DemoRFExplorer::RandomSource uniformNoise()
{
    auto engine = std::make_shared<std::mt19937>(std::random_device {}());
    // Every copy of the returned function shares one engine, so all draws come from one sequence.
    return [engine] { return std::uniform_int_distribution<int>(0, 13)(*engine); };
}

} // namespace

DemoRFExplorer::DemoRFExplorer()
    : DemoRFExplorer(dispatchTimer, bundledTrace, uniformNoise())
{
}

DemoRFExplorer::DemoRFExplorer(TimerFactory timerFactory, TraceLoader traceLoader, RandomSource random)
    : timerFactory_(std::move(timerFactory))
    , traceLoader_(std::move(traceLoader))
    , random_(std::move(random))
{
}

DemoRFExplorer::~DemoRFExplorer()
{
    // Cleared first, so a tick that loads the delegate after this point sends nothing.
    delegate_ = nullptr;
    std::unique_ptr<RepeatingTimer> timer;
    {
        std::lock_guard lock(mutex_);
        // Taken under the lock and cancelled outside it, for the same reason as in `start`.
        timer = std::move(timer_);
    }
    if (timer)
        timer->cancel();
}

bool DemoRFExplorer::hasTimer() const
{
    std::lock_guard lock(mutex_);
    return timer_ != nullptr;
}

bool DemoRFExplorer::isTimerReadyToResume() const
{
    std::lock_guard lock(mutex_);
    return isTimerReadyToResume_;
}

void DemoRFExplorer::start(int64_t totalSubscans, int64_t pointsPerSubscan, uint64_t scanGeneration)
{
    std::unique_ptr<RepeatingTimer> previous;
    uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        totalSubscans_ = totalSubscans;
        valuesPerSubscan_ = pointsPerSubscan;
        currentSubscanIndex_ = 0;
        // Neither a running nor a never-started timer may go on beside the new one.
        previous = std::move(timer_);
        // The timer's own generation: a tick of a replaced timer still speaks for its scan.
        timer_ = timerFactory_([this, scanGeneration] { tick(scanGeneration); });
        isTimerReadyToResume_ = true;
        // This internal counter is separate from `scanGeneration`; it lets `traceLoaded` ignore
        // traces requested by earlier starts.
        generation = ++generation_;
    }
    if (previous)
        previous->cancel(); // outside the lock: a tick in progress takes it
    // The new timer stays stopped until the trace arrives, so a trace that never loads means no
    // sweeps.
    traceLoader_(&loadContext_,
        [this, generation](std::vector<int> amplitudes) { traceLoaded(generation, std::move(amplitudes)); });
}

void DemoRFExplorer::traceLoaded(uint64_t generation, std::vector<int> amplitudes)
{
    std::lock_guard lock(mutex_);
    if (generation != generation_)
        return; // a later start has replaced this one
    demoAmplitudes_ = std::make_shared<const std::vector<int64_t>>(amplitudes.begin(), amplitudes.end());
    const auto count = static_cast<int64_t>(amplitudes.size());
    // Example: a 1120-value trace, 4 sub-scans and 112 points give 280 values per sub-scan and a
    // skip of 280 / 112 = 2, so each point takes the largest of 2 values.
    const int64_t subscans = std::max<int64_t>(1, totalSubscans_.value_or(1));
    const int64_t points = std::max<int64_t>(1, valuesPerSubscan_.value_or(1));
    // Integer division drops any remainder of the trace.
    valuesInTracePerSubscan_ = count / subscans;
    valuesInTraceToSkip_ = std::max<int64_t>(1, *valuesInTracePerSubscan_ / points);
    // The flag makes the resume happen once; a later `resumeTimer` finds it false and does
    // nothing.
    if (timer_ && isTimerReadyToResume_) {
        timer_->resume();
        isTimerReadyToResume_ = false;
    }
}

void DemoRFExplorer::resumeTimer()
{
    std::lock_guard lock(mutex_);
    if (timer_ && isTimerReadyToResume_) {
        timer_->resume();
        isTimerReadyToResume_ = false;
    }
}

void DemoRFExplorer::cancelTimer()
{
    std::unique_ptr<RepeatingTimer> timer;
    {
        std::lock_guard lock(mutex_);
        // A timer created and not yet started is left alone: the trace load starts it.
        if (!timer_ || isTimerReadyToResume_)
            return;
        // No timer remains afterwards; the next `start` creates a fresh one.
        timer = std::move(timer_);
        isTimerReadyToResume_ = true;
    }
    timer->cancel();
}

void DemoRFExplorer::stop()
{
    cancelTimer();
}

void DemoRFExplorer::setNextSubscan(uint64_t subscanStartHz, uint64_t subscanEndHz)
{
    currentSubscanStartHz_ = subscanStartHz;
    currentSubscanStopHz_ = subscanEndHz;
    std::lock_guard lock(mutex_);
    const int64_t total = totalSubscans_.value_or(0);
    const int64_t next = currentSubscanIndex_ + 1;
    // Example: with 3 sub-scans the index runs 0, 1, 2, 0. With no plan (total 0) it stays at 0.
    currentSubscanIndex_ = next >= total ? 0 : next;
}

std::vector<int64_t> DemoRFExplorer::makeSweep()
{
    return makeSweep(currentSubscanIndex_);
}

std::vector<int64_t> DemoRFExplorer::makeSweep(int64_t index)
{
    std::shared_ptr<const std::vector<int64_t>> trace;
    int64_t points = 0;
    int64_t perSubscan = 0;
    int64_t skip = 1;
    {
        std::lock_guard lock(mutex_);
        // The trace pointer and the sizes are copied, so the sweep is built without holding
        // `mutex_`.
        trace = demoAmplitudes_;
        points = std::max<int64_t>(0, valuesPerSubscan_.value_or(0));
        perSubscan = std::max<int64_t>(0, valuesInTracePerSubscan_.value_or(0));
        skip = std::max<int64_t>(1, valuesInTraceToSkip_.value_or(1));
    }
    const int64_t count = trace ? static_cast<int64_t>(trace->size()) : 0;
    const int64_t base = perSubscan * std::max<int64_t>(0, index);
    std::vector<int64_t> sweep(static_cast<size_t>(points), kFloorDbm);
    // The random source is called under its own lock, since a tick and a direct `makeSweep` call
    // can build sweeps at the same time.
    std::lock_guard randomLock(randomMutex_);
    for (int64_t p = 0; p < points; ++p) {
        int64_t value = kFloorDbm; // no trace: nothing but the floor
        if (count > 0) {
            // Both ends are clamped to the last index. Example: a 10-value trace, base 8 and skip
            // 2: point 0 takes the largest of value 8 alone, and point 1 finds an empty window and
            // takes value 9.
            const int64_t from = std::min(base + p * skip, count - 1);
            const int64_t to = std::min(base + (p + 1) * skip, count - 1);
            // A window the pull-back left empty takes the trace's last value.
            value
                = to > from ? *std::max_element(trace->begin() + from, trace->begin() + to) : (*trace)[from];
        }
        // Noise is added before the floor clamp, so a point at the floor can only rise.
        value += random_() - 7;
        sweep[static_cast<size_t>(p)] = std::max(value, kFloorDbm);
    }
    return sweep;
}

void DemoRFExplorer::tick(uint64_t scanGeneration)
{
    // Index and start are read once, so the sweep and the index it reports match even if
    // `setNextSubscan` moves them meanwhile.
    const int64_t index = currentSubscanIndex_;
    const uint64_t startHz = currentSubscanStartHz_;
    std::vector<int64_t> sweep = makeSweep(index);
    // The delegate is loaded once; when it is null, the sweep is discarded.
    if (DemoRFExplorerDelegate* delegate = delegate_)
        delegate->receiveDemoSubscan(std::move(sweep), index, startHz, scanGeneration);
}
