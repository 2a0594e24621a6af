#pragma once

#include "modes/ChildViewController.h"

#include <QWidget>
#include <atomic>
#include <mutex>

class QLabel;

// A stand-in for a mode whose screen is not built yet: it shows the mode's name and how many sweeps
// it received. With the analyzer's limits known, Start collects over the analyzer's lowest widest
// span at its own resolution.
class PlaceholderModeController : public QWidget, public ChildViewController {
    Q_OBJECT
public:
    explicit PlaceholderModeController(const QString& name, QWidget* parent = nullptr);

    QWidget* view() override { return this; }

    std::optional<std::uint64_t> startFrequencyHz() const override;
    void setStartFrequencyHz(std::optional<std::uint64_t> hz) override;
    std::optional<std::uint64_t> stopFrequencyHz() const override;
    void setStopFrequencyHz(std::optional<std::uint64_t> hz) override;
    std::optional<std::uint64_t> rbwHz() const override;
    void setRbwHz(std::optional<std::uint64_t> hz) override;
    std::optional<RFEProperties> rfeProperties() const override;

    void prepareForScan() override;
    ScanParameters getScanParameters() override;
    void refreshSettings() override { }
    void saveCurrentSettings() override { }
    void enableScanControls() override { }
    void disableScanControls() override { }
    void enableStartButton() override;
    void disableStartButton() override;
    void scanStopped() override;

    void setupCharts(uint64_t startHz, uint64_t stopHz, uint64_t subscanSizeHz, int64_t totalSubscans,
        int64_t pointsPerSubscan) override;
    void processSubscan(std::shared_ptr<const Subscan> subscan) override;
    void setRFEProperties(const RFEProperties& properties) override;

    // Sweeps received since the last setupCharts.
    int64_t sweepsReceived() const { return sweeps_; }

private:
    void showSweeps();

    QLabel* status_ = nullptr;
    mutable std::mutex mutex_; // guards the values below, set from the link's queues
    std::optional<std::uint64_t> startHz_;
    std::optional<std::uint64_t> stopHz_;
    std::optional<std::uint64_t> rbwHz_;
    std::optional<RFEProperties> rfeProperties_;
    std::atomic<int64_t> sweeps_ = 0;
    std::atomic<bool> updatePosted_ = false;
};
