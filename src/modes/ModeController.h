#pragma once

#include "device/RFEProperties.h"
#include "modes/ChildViewController.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

class ChartManager;
class Dialogs;
class QProgressBar;

// What every mode stands on: its view, its range and bandwidth, the analyzer's limits taken on the
// main thread, the chart manager the device link's queues feed, the two ends of a Start (refused:
// a sheet, and Start enabled again when it closes; accepted: settings saved and the parent asked
// to collect) and the seam to the mode's report window. A mode derives from it and keeps only
// what is its own: its controls, its checks at Start, its charts.
//
// Threads: the main thread, except setupCharts (the link's writing queue), processSubscan (its
// reading queue) and setRFEProperties (a link's thread for the analyzer's first report, the main
// thread at a mode switch), whose work is moved to the main thread.
class ModeController : public QWidget, public ChildViewController {
    Q_OBJECT
public:
    // The refusal of a range the analyzer cannot scan, shared by the modes that check one.
    static const QString invalidRangeMessage;
    static const QString invalidRangeInformativeText;

    ~ModeController() override;

    // ChildViewController
    QWidget* view() override { return this; }
    std::optional<std::uint64_t> startFrequencyHz() const override { return startFrequencyHz_; }
    void setStartFrequencyHz(std::optional<std::uint64_t> hz) override { startFrequencyHz_ = hz; }
    std::optional<std::uint64_t> stopFrequencyHz() const override { return stopFrequencyHz_; }
    void setStopFrequencyHz(std::optional<std::uint64_t> hz) override { stopFrequencyHz_ = hz; }
    std::optional<std::uint64_t> rbwHz() const override { return rbwHz_; }
    void setRbwHz(std::optional<std::uint64_t> hz) override { rbwHz_ = hz; }
    std::optional<RFEProperties> rfeProperties() const override;
    // Saves the settings, then the range and bandwidth, only the values that exist.
    ScanParameters getScanParameters() override;

    // SubscanDelegate
    // Takes the limits on the main thread, then limitsArrived.
    void setRFEProperties(const RFEProperties& properties) final;
    // Hands the sub-scan to the chart manager, if there is one.
    void processSubscan(std::shared_ptr<const Subscan> subscan) override;

    // The chart manager the link's queues feed; null while there is none. Any thread.
    std::shared_ptr<ChartManager> sharedChartManager() const;
    template <class Manager> std::shared_ptr<Manager> chartManagerAs() const
    {
        return std::static_pointer_cast<Manager>(sharedChartManager());
    }

protected:
    // `dialogs` shows the mode's alerts and choosers (the system's when null).
    ModeController(const QString& name, Dialogs* dialogs, QWidget* parent);

    Dialogs& dialogs() const { return *dialogs_; }

    // The limits have arrived (rfeProperties() holds them). Main thread.
    virtual void limitsArrived() = 0;

    // Replaces the chart manager. The one replaced is released outside the lock, here unless a
    // link queue still holds it.
    void setChartManager(std::shared_ptr<ChartManager> manager);
    // The same, the new manager showing its progress on `progressBar` (harmless once it is gone).
    void setChartManager(std::shared_ptr<ChartManager> manager, QProgressBar* progressBar);

    // A refused Start: a warning sheet on the window; Start is enabled again once it is dismissed.
    void refuseStart(const QString& message, const QString& informativeText);
    // An accepted Start: the settings are saved and the parent controller collects the range.
    void startCollecting(std::uint64_t startHz, std::uint64_t stopHz, std::uint64_t rbwHz);
    // "Create Report...": this mode's report window over the live charts, through the parent.
    void openReportWindow();

    // White text on the dark ground of the modes' control columns.
    void useDarkPalette();

private:
    Dialogs* dialogs_;
    std::optional<std::uint64_t> startFrequencyHz_;
    std::optional<std::uint64_t> stopFrequencyHz_;
    std::optional<std::uint64_t> rbwHz_;
    std::optional<RFEProperties> rfeProperties_;
    // Swapped on the main thread, read by the link's queues.
    mutable std::mutex chartManagerMutex_;
    std::shared_ptr<ChartManager> chartManager_;
};
