#pragma once

#include "device/RFEProperties.h"
#include "modes/ModeController.h"
#include "monitoring/LoggingWriteQueue.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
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
// Threads: as ModeController.
class LoggingController : public ModeController {
    Q_OBJECT
public:
    static QString modeTitle() { return QStringLiteral("Logging"); }
    static constexpr bool focusWhenShown = false;
    static const QString missingPathMessage;
    static const QString missingPathInformativeText;
    // The sheet shown when the log cannot be written: what failed, the file and the reason.
    static const QString logStoppedMessage;
    static QString logStoppedInformativeText(const LoggingWriteQueue::Failure& failure);
    static constexpr std::int64_t kInitialXValCount = 100;

    explicit LoggingController(Dialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~LoggingController() override;

    // Where the stored default ranges are read from (the bundled resource by default).
    void setDefaultStartStopPath(const QString& path) { defaultStartStopPath_ = path; }

    // ChildViewController
    // Always the analyzer's own resolution.
    std::optional<std::uint64_t> rbwHz() const override { return 0; }
    void setRbwHz(std::optional<std::uint64_t>) override { }
    void prepareForScan() override;
    void refreshSettings() override;
    void saveCurrentSettings() override;
    void enableScanControls() override;
    void disableScanControls() override;
    void scanStopped() override;

    // SubscanDelegate
    void setupCharts(std::uint64_t startHz, std::uint64_t stopHz, std::uint64_t subscanSizeHz,
        std::int64_t totalSubscans, std::int64_t pointsPerSubscan) override;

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

    LoggingChartManager* chartManager() const;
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
    void limitsArrived() override;
    bool isRangeValid() const;
    // When the range does not fit the analyzer, the stored default range for it, if there is one.
    void takeDefaultRangeUnlessValid();
    void loadCharts();
    // Main thread: the first failed write of a log of `manager`; stops the collection that log
    // belongs to and tells the user.
    void logWriteFailed(const std::weak_ptr<LoggingChartManager>& manager, const LoggingWriteQueue::Failure& failure);
    QString nowText() const;
    void updateFileSize();

    chartkit::ChartView* waterfallChartView_ = nullptr;
    QLabel* filePathLabel_ = nullptr;
    QLabel* fileSizeLabel_ = nullptr;
    QLabel* startTimeLabel_ = nullptr;
    QLabel* elapsedTimeLabel_ = nullptr;
    QLabel* startFreqLabel_ = nullptr;
    QLabel* stopFreqLabel_ = nullptr;
    QPushButton* setPathButton_ = nullptr;

    std::optional<QString> logFileURL_;
    QTimer timer_;
    QElapsedTimer sinceStart_;
    // "Started:" as it was before the last Start, shown again when that Start's file is refused.
    QString startedBefore_;
    bool collecting_ = false;
    QString defaultStartStopPath_;
};
