#pragma once

#include "device/RFEDataSource.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// What the serial and demo links share: the lock over a link's state, the state every link keeps
// under it, and the copies of that state handed out from any thread.
class RFECommunicator : public RFEDataSource {
public:
    std::shared_ptr<SubscanDelegate> subscanDelegate() const override;
    void setSubscanDelegate(std::shared_ptr<SubscanDelegate> delegate) override;
    RFEConfiguration currentRFEConfiguration() const override;
    std::shared_ptr<SubscanningProperties> subscanningProperties() const override;
    void nextSubscan() override;

protected:
    RFECommunicator() = default;

    // Moves the analyzer to the plan's next sub-scan, unless a newer scan has started meanwhile.
    void moveToNextSubscan(const std::shared_ptr<SubscanningProperties>& plan, uint64_t generation);
    // Asks for a range on behalf of the scan of `generation`; dropped once that scan is outdated.
    virtual void changeConfigurationFor(uint64_t generation, uint64_t startHz, uint64_t stopHz) = 0;

    mutable std::mutex mutex_; // the state below, and the state a link adds to it
    std::shared_ptr<SubscanDelegate> delegate_;
    RFEConfiguration configuration_;
    std::shared_ptr<SubscanningProperties> plan_;
    std::optional<std::pair<uint64_t, uint64_t>> startStopHz_;

    // Bumped by every scan start: work queued for an earlier scan finds itself outdated.
    std::atomic<uint64_t> generation_ { 0 };
};
