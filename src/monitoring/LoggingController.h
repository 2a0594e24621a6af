#pragma once

#include "device/RFEProperties.h"
#include "modes/ChildViewController.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

class LoggingChartManager;
class Dialogs;
class QLabel;
class QPushButton;
namespace chartkit {
class ChartView;
}

// The logging mode (mode 3): every complete scan of the range last set in spectrum analysis,
// scanned at the analyzer's own resolution, is appended to the chosen log file as one row, while a
// waterfall shows the recent scans and the elapsed time and the file size count up.
//
// Threads: everything on the main thread except setupCharts (writing queue), processSubscan
// (reading queue) and setRFEProperties (any; its work is moved to the main thread).
class LoggingController : public QWidget, public ChildViewController {
    Q_OBJECT
public:
    static const QString missingPathMessage;
    static const QString missingPathInformativeText;
    static constexpr std::int64_t kInitialXValCount = 100;

    explicit LoggingController(Dialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~LoggingController() override;

    // Where the stored default ranges are read from (the bundled resource by default).
    void setDefaultStartStopPath(const QString& path) { defaultStartStopPath_ = path; }

    // ChildViewController
    QWidget* view() override { return this; }
    std::optional<std::uint64_t> startFrequencyHz() const override { return startFrequencyHz_; }
    void setStartFrequencyHz(std::optional<std::uint64_t> hz) override { startFrequencyHz_ = hz; }
    std::optional<std::uint64_t> stopFrequencyHz() const override { return stopFrequencyHz_; }
    void setStopFrequencyHz(std::optional<std::uint64_t> hz) override { stopFrequencyHz_ = hz; }
    std::optional<std::uint64_t> rbwHz() const override { return std::nullopt; }
    void setRbwHz(std::optional<std::uint64_t>) override { }
    std::optional<RFEProperties> rfeProperties() const override;
    void prepareForScan() override;
    ScanParameters getScanParameters() override;
    void refreshSettings() override;
    void saveCurrentSettings() override;
    void enableScanControls() override;
    void disableScanControls() override;
    void scanStopped() override;

    // SubscanDelegate
    void setupCharts(std::uint64_t startHz, std::uint64_t stopHz, std::uint64_t subscanSizeHz,
        std::int64_t totalSubscans, std::int64_t pointsPerSubscan) override;
    void processSubscan(std::shared_ptr<const Subscan> subscan) override;
    void setRFEProperties(const RFEProperties& properties) override;

    // Appearance, called by the parent: the range from spectrum analysis and a new chart manager
    // (while idle), then the status labels reset. The parent passes the limits afterwards.
    void viewWillAppear() override;
    void viewDidAppear() override;

    // The save sheet; OK sets the log file, Cancel clears it.
    void setPath();
    void setLogFileURL(std::optional<QString> path);
    std::optional<QString> logFileURL() const { return logFileURL_; }

    void setStartStopFrequencies(std::uint64_t startHz, std::uint64_t stopHz);
    bool isStartStopValid(std::uint64_t startHz, std::uint64_t stopHz) const;
    // The timer's tick.
    void updateElapsedTimeAndFileSize();

    // "H:MM:SS" of whole seconds (negative counts as 0); "N kB" with kB = 1000 bytes.
    static QString elapsedText(double seconds);
    static QString fileSizeText(std::int64_t bytes);

    LoggingChartManager* chartManager() const { return chartManager_.get(); }
    bool isTimerRunning() const { return timer_.isActive(); }
    chartkit::ChartView* waterfallChartView() const { return waterfallChartView_; }
    QLabel* filePathLabel() const { return filePathLabel_; }
    QLabel* fileSizeLabel() const { return fileSizeLabel_; }
    QLabel* startTimeLabel() const { return startTimeLabel_; }
    QLabel* elapsedTimeLabel() const { return elapsedTimeLabel_; }
    QLabel* startFreqLabel() const { return startFreqLabel_; }
    QLabel* stopFreqLabel() const { return stopFreqLabel_; }
    QPushButton* setPathButton() const { return setPathButton_; }

private:
    void applyLimits();
    bool isRangeValid() const;
    // When the range does not fit the analyzer, the stored default range for it, if there is one.
    void takeDefaultRangeUnlessValid();
    // The manager the link's queues use, read under the lock.
    std::shared_ptr<LoggingChartManager> sharedChartManager() const;
    void loadCharts();
    void refuseStart(const QString& message, const QString& informativeText);
    QString nowText() const;
    void updateFileSize();

    Dialogs* dialogs_;
    chartkit::ChartView* waterfallChartView_ = nullptr;
    QLabel* filePathLabel_ = nullptr;
    QLabel* fileSizeLabel_ = nullptr;
    QLabel* startTimeLabel_ = nullptr;
    QLabel* elapsedTimeLabel_ = nullptr;
    QLabel* startFreqLabel_ = nullptr;
    QLabel* stopFreqLabel_ = nullptr;
    QPushButton* setPathButton_ = nullptr;

    std::optional<std::uint64_t> startFrequencyHz_;
    std::optional<std::uint64_t> stopFrequencyHz_;
    std::optional<QString> logFileURL_;
    // Shared with the link's queues; replaced only while idle, and a queue holds its own reference.
    std::shared_ptr<LoggingChartManager> chartManager_;
    mutable std::mutex managerMutex_;
    QTimer timer_;
    QElapsedTimer sinceStart_;
    bool collecting_ = false;
    mutable std::mutex limitsMutex_;
    std::optional<RFEProperties> rfeProperties_;
    QString defaultStartStopPath_;
};
