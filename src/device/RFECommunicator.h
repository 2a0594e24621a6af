#pragma once

#include "device/RFEDataSource.h"

#include <atomic>
#include <cstdint>
#include <functional>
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
    void cancelAllQueueOperations() override;
    bool continueReading() const override { return (scanState_ & kReadingBit) != 0; }
    // The scan of the latest Start (or of the link's teardown).
    uint64_t scanGeneration() const { return scanState_ >> 1; }

    // What became of the sweeps that arrived while reading, counted over the link's life.
    struct SweepCounts {
        uint64_t received = 0;
        uint64_t delivered = 0; // handed to the mode (or taken without one)
        uint64_t superseded = 0; // dropped unseen: the mode had fallen a whole mailbox of sweeps behind
        uint64_t otherRange = 0; // not (yet) of the current sub-scan's range, or of an earlier scan
        uint64_t wrongLength = 0;
    };
    SweepCounts sweepCounts() const;

    // Test seam: runs when a sweep arrives, after the link has looked at its state and before it
    // queues the sweep.
    void setArrivalProbe(std::function<void()> probe);

protected:
    RFECommunicator() = default;

    // Drops the pending work of both queues, from any thread (a Start does it on the writing queue).
    void dropQueuedWork();
    // What a link keeps for its queued work besides the operations themselves goes with them.
    virtual void queuedWorkDropped() { }

    // Moves the analyzer to the plan's next sub-scan, unless a newer scan has started meanwhile.
    void moveToNextSubscan(const std::shared_ptr<SubscanningProperties>& plan, uint64_t generation);
    // Asks for a range on behalf of the scan of `generation`; dropped once that scan is outdated.
    virtual void changeConfigurationFor(uint64_t generation, uint64_t startHz, uint64_t stopHz) = 0;
    void runArrivalProbe() const;

    enum class SweepFate { Received, Delivered, Superseded, OtherRange, WrongLength };
    void count(SweepFate fate) { ++counts_[static_cast<int>(fate)]; }

    // A new scan: the next generation, not reading. Returns the generation.
    uint64_t beginScan();
    // Reading for the scan of `generation`, unless a later scan has begun meanwhile.
    void startReading(uint64_t generation);
    void stopReading() { scanState_.fetch_and(~kReadingBit); }
    // The generation of the scan being read, or nothing while not reading: flag and generation
    // as of one moment.
    std::optional<uint64_t> readingGeneration() const;

    mutable std::mutex mutex_; // the state below, and the state a link adds to it
    std::shared_ptr<SubscanDelegate> delegate_;
    RFEConfiguration configuration_;
    std::shared_ptr<SubscanningProperties> plan_;
    std::optional<std::pair<uint64_t, uint64_t>> startStopHz_;
    std::function<void()> arrivalProbe_;

private:
    std::atomic<uint64_t> counts_[5] {};
    static constexpr uint64_t kReadingBit = 1;
    // The reading flag (lowest bit) and the scan generation (the bits above) in one word, so that
    // no Start can come between reading one and the other. The generation is bumped by every
    // Start: work queued for an earlier scan finds itself outdated.
    std::atomic<uint64_t> scanState_ { 0 };
};
