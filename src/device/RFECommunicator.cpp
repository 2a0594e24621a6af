#include "device/RFECommunicator.h"

#include "device/SubscanningProperties.h"

std::shared_ptr<SubscanDelegate> RFECommunicator::subscanDelegate() const
{
    std::lock_guard lock(mutex_);
    return delegate_;
}

void RFECommunicator::setSubscanDelegate(std::shared_ptr<SubscanDelegate> delegate)
{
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
    moveToNextSubscan(subscanningProperties(), generation_);
}

void RFECommunicator::moveToNextSubscan(
    const std::shared_ptr<SubscanningProperties>& plan, uint64_t generation)
{
    if (!plan || plan->requiredSubscans() < 2)
        return;
    const auto next = plan->getNextStartStop();
    {
        std::lock_guard lock(mutex_);
        startStopHz_ = next;
    }
    changeConfigurationFor(generation, next.first, next.second);
}
