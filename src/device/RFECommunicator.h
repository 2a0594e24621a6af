#pragma once

#include "device/RFEDataSource.h"

#include <memory>
#include <mutex>

// What the serial and demo links share: the lock over a link's state, the state every link keeps
// under it, and the copies of that state handed out from any thread.
class RFECommunicator : public RFEDataSource {
public:
    std::shared_ptr<SubscanDelegate> subscanDelegate() const override;
    void setSubscanDelegate(std::shared_ptr<SubscanDelegate> delegate) override;
    RFEConfiguration currentRFEConfiguration() const override;
    std::shared_ptr<SubscanningProperties> subscanningProperties() const override;

protected:
    RFECommunicator() = default;

    mutable std::mutex mutex_; // the state below, and the state a link adds to it
    std::shared_ptr<SubscanDelegate> delegate_;
    RFEConfiguration configuration_;
    std::shared_ptr<SubscanningProperties> plan_;
};
