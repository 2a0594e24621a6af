/*
 * Holds the state both links share. Accessors return copies taken under `mutex_`, so any thread
 * can read them. One atomic word packs the reading flag with the scan generation. `beginScan`
 * outdates queued work, `startReading` turns reading on only for the scan it names, and
 * `moveToNextSubscan` queues range changes tagged with a generation.
 */
#include "device/RFECommunicator.h"

#include "device/SubscanningProperties.h"
#include "platform/dispatch/ThreadChecks.h"

std::shared_ptr<SubscanDelegate> RFECommunicator::subscanDelegate() const
{
    std::lock_guard lock(mutex_);
    return delegate_;
}

void RFECommunicator::setSubscanDelegate(std::shared_ptr<SubscanDelegate> delegate)
{
    ASSERT_MAIN_THREAD();
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

RFEConfiguration RFECommunicator::currentRFEConfiguration() const
{
    std::lock_guard lock(mutex_);
    return configuration_;
}

std::shared_ptr<SubscanningProperties> RFECommunicator::subscanningProperties() const
{
    std::lock_guard lock(mutex_);
    return plan_;
}

void RFECommunicator::nextSubscan()
{
    ASSERT_MAIN_THREAD();
    moveToNextSubscan(subscanningProperties(), scanGeneration());
}

void RFECommunicator::cancelAllQueueOperations()
{
    ASSERT_MAIN_THREAD();
    dropQueuedWork();
}

void RFECommunicator::dropQueuedWork()
{
    writingQueue().cancelAll();
    readingQueue().cancelAll();
    // Called after both queues are cancelled, so a link can clear the bookkeeping it keeps for
    // that work.
    queuedWorkDropped();
}

void RFECommunicator::moveToNextSubscan(
    const std::shared_ptr<SubscanningProperties>& plan, uint64_t generation)
{
    // A plan of one sub-scan never moves the analyzer.
    if (!plan || plan->requiredSubscans() < 2)
        return;
    const auto next = plan->getNextStartStop();
    {
        std::lock_guard lock(mutex_);
        // The next range is recorded under the lock before the request is queued.
        startStopHz_ = next;
    }
    changeConfigurationFor(generation, next.first, next.second);
}

void RFECommunicator::setArrivalProbe(std::function<void()> probe)
{
    std::lock_guard lock(mutex_);
    arrivalProbe_ = std::move(probe);
}

void RFECommunicator::runArrivalProbe() const
{
    std::function<void()> probe;
    {
        std::lock_guard lock(mutex_);
        probe = arrivalProbe_;
    }
    if (probe)
        probe();
}

uint64_t RFECommunicator::beginScan()
{
    uint64_t state = scanState_;
    uint64_t next = 0;
    // Retried when another thread changes the word between the read and the swap.
    do
        next = ((state >> 1) + 1) << 1;
    while (!scanState_.compare_exchange_weak(state, next));
    return next >> 1;
}

void RFECommunicator::startReading(uint64_t generation)
{
    uint64_t idle = generation << 1;
    // Fails only when the state has moved on: a later scan, or the flag already set.
    scanState_.compare_exchange_strong(idle, idle | kReadingBit);
}

std::optional<uint64_t> RFECommunicator::readingGeneration() const
{
    const uint64_t state = scanState_;
    if (!(state & kReadingBit))
        return std::nullopt;
    return state >> 1;
}

RFECommunicator::SweepCounts RFECommunicator::sweepCounts() const
{
    // Each counter sits at the index of its `SweepFate` value.
    const auto of = [this](SweepFate fate) { return counts_[static_cast<int>(fate)].load(); };
    return { of(SweepFate::Received), of(SweepFate::Delivered), of(SweepFate::Superseded),
        of(SweepFate::OtherRange), of(SweepFate::WrongLength) };
}
