#include "device/RFECommunicator.h"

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
