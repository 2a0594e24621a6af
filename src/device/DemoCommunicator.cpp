#include "device/DemoCommunicator.h"

#include "device/CompletionOnce.h"
#include "platform/dispatch/ThreadChecks.h"

DemoCommunicator::DemoCommunicator()
    : DemoCommunicator(std::make_unique<DemoRFExplorer>())
{
}

DemoCommunicator::DemoCommunicator(std::unique_ptr<DemoRFExplorer> demoRFExplorer)
    : demoRFExplorer_(std::move(demoRFExplorer))
{
    demoRFExplorer_->setDelegate(this);
}

DemoCommunicator::~DemoCommunicator()
{
    beginScan(); // outdates all queued work
    demoRFExplorer_->setDelegate(nullptr);
    dropQueuedWork();
    readingQueue_.waitForRunningOperation();
    writingQueue_.waitForRunningOperation();
    // The analyzer's timer ends before the queues its ticks feed.
    demoRFExplorer_.reset();
    dropQueuedWork();
    readingQueue_.waitForRunningOperation();
    writingQueue_.waitForRunningOperation();
}

void DemoCommunicator::startNewScan(
    uint64_t startHz, uint64_t stopHz, uint64_t rbwHz, std::function<void()> completion)
{
    ASSERT_MAIN_THREAD();
    auto done = std::make_shared<CompletionOnce>(&mainContext_, std::move(completion));
    writingQueue_.addOperation([this, startHz, stopHz, rbwHz, done] {
        const uint64_t generation = beginScan();
        dropQueuedWork();
        // A delivery still running belongs to the old plan: let it end before the new plan exists.
        readingQueue_.waitForRunningOperation();

        auto plan = std::make_shared<SubscanningProperties>(
            startHz, stopHz, rbwHz, kPlanMaxSpanHz, kPlanPoints, kPlanMinFreqHz, kPlanMaxFreqHz);
        std::shared_ptr<SubscanDelegate> delegate;
        {
            std::lock_guard lock(mutex_);
            plan_ = plan;
            startStopHz_.reset();
            delegate = delegate_;
        }
        if (delegate)
            delegate->setupCharts(plan->scanStartHz(), plan->chartStopHz(), plan->subscanSizeHz(),
                static_cast<int64_t>(plan->requiredSubscans()), plan->pointsPerSubscan());
        {
            std::lock_guard lock(mutex_);
            configuration_.clearValues();
        }
        startReading(generation);
        // The simulated analyzer begins at sub-scan 0 by itself; its sweeps carry the generation.
        demoRFExplorer_->start(
            static_cast<int64_t>(plan->requiredSubscans()), plan->pointsPerSubscan(), generation);
        done->post();
    });
}

void DemoCommunicator::changeConfiguration(uint64_t startHz, uint64_t stopHz)
{
    ASSERT_MAIN_THREAD();
    writingQueue_.addOperation([this, startHz, stopHz] { demoRFExplorer_->setNextSubscan(startHz, stopHz); });
}

void DemoCommunicator::changeConfigurationFor(uint64_t generation, uint64_t startHz, uint64_t stopHz)
{
    // A move ordered for an earlier scan would put the analyzer out of step with the new plan.
    writingQueue_.addOperation([this, generation, startHz, stopHz] {
        if (generation == scanGeneration())
            demoRFExplorer_->setNextSubscan(startHz, stopHz);
    });
}

void DemoCommunicator::stopReadingData()
{
    ASSERT_MAIN_THREAD();
    stopReading();
    demoRFExplorer_->stop();
}

void DemoCommunicator::receiveDemoSubscan(
    std::vector<int64_t> amplitudes, int64_t subscanIndex, uint64_t, uint64_t scanGeneration)
{
    // A sweep of an earlier scan (a tick of the replaced timer) is never taken.
    const std::optional<uint64_t> reading = readingGeneration();
    if (reading != scanGeneration || !subscanningProperties())
        return;
    runArrivalProbe();
    readingQueue_.addOperation([this, amplitudes = std::move(amplitudes), subscanIndex, scanGeneration] {
        deliver(amplitudes, subscanIndex, scanGeneration);
    });
}

void DemoCommunicator::deliver(
    const std::vector<int64_t>& amplitudes, int64_t subscanIndex, uint64_t generation)
{
    ASSERT_ON_QUEUE(readingQueue_);
    if (readingQueue_.operationCount() != 1)
        return; // a newer sweep is waiting
    const std::shared_ptr<SubscanningProperties> plan = subscanningProperties();
    if (!plan || generation != scanGeneration() || subscanIndex != plan->currentSubscanIndex())
        return;
    if (const std::shared_ptr<SubscanDelegate> delegate = subscanDelegate()) {
        delegate->processSubscan(std::make_shared<const Subscan>(amplitudes, plan->currentSubscanIndex(),
            static_cast<int64_t>(plan->requiredSubscans()), plan->getCurrentStartFreqHz(),
            plan->stepSizeHz()));
    }
    moveToNextSubscan(plan, generation);
}
