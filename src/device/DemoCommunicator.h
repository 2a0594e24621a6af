#pragma once

#include "device/DemoRFExplorer.h"
#include "device/DemoRFExplorerDelegate.h"
#include "device/RFECommunicator.h"
#include "platform/dispatch/SerialQueue.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

// The device link of demo mode: drives the simulated analyzer and hands its sweeps to the shown
// mode as the serial link would. Its limits are fixed and known from creation.
class DemoCommunicator : public RFECommunicator, public DemoRFExplorerDelegate {
public:
    // The plan's own limits, not those reported to the modes.
    static constexpr uint64_t kPlanMaxSpanHz = 300000000;
    static constexpr uint64_t kPlanPoints = 112;
    static constexpr uint64_t kPlanMinFreqHz = 0;
    static constexpr uint64_t kPlanMaxFreqHz = 100000000000ULL;

    DemoCommunicator();
    explicit DemoCommunicator(std::unique_ptr<DemoRFExplorer> demoRFExplorer);
    ~DemoCommunicator() override;

    SerialQueue& readingQueue() override { return readingQueue_; }
    SerialQueue& writingQueue() override { return writingQueue_; }
    std::optional<RFEProperties> rfeProperties() const override { return RFEProperties::demo(); }
    void startNewScan(
        uint64_t startHz, uint64_t stopHz, uint64_t rbwHz, std::function<void()> completion) override;
    void changeConfiguration(uint64_t startHz, uint64_t stopHz) override;
    void stopReadingData() override;
    // The demo link has no failure of its own to report.
    void setFailureHandler(FailureHandler) override { }

    DemoRFExplorer& demoRFExplorer() { return *demoRFExplorer_; }

    void receiveDemoSubscan(std::vector<int64_t> amplitudes, int64_t subscanIndex, uint64_t subscanStartHz,
        uint64_t scanGeneration) override;

private:
    void deliver(const std::vector<int64_t>& amplitudes, int64_t subscanIndex, uint64_t generation);
    void changeConfigurationFor(uint64_t generation, uint64_t startHz, uint64_t stopHz) override;

    QObject mainContext_;

    std::unique_ptr<DemoRFExplorer> demoRFExplorer_;
    SerialQueue writingQueue_ { QStringLiteral("com.Tarnwell.WritingQueue") };
    SerialQueue readingQueue_ { QStringLiteral("com.Tarnwell.ReadingQueue") };
};
