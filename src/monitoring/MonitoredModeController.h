#pragma once

#include "modes/ChildViewController.h"
#include "monitoring/MonitoredAlert.h"

#include <QWidget>
#include <cstdint>
#include <optional>

class CustomDividerSplitView;
class Dialogs;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class Stepper;
class ThresholdControl;
namespace chartkit {
class ChartView;
}

// What the monitored-frequencies and monitored-bands modes share: the threshold slider, stepper
// and field showing one whole-dBm value, the button that opens the list editor, the progress bar,
// the column chart above the monitored waterfall in a split view, the alerts of a refused Start
// and of refused list entries, and the mode-controller duties that do not depend on the list.
//
// Threads: everything on the main thread; setRFEProperties may come from a link's thread and is
// moved to the main thread, so the limits are only ever read and written there. The list-specific
// part (MonitoredModeOf) handles the link's setupCharts and processSubscan.
class MonitoredModeController : public QWidget, public ChildViewController {
    Q_OBJECT
public:
    ~MonitoredModeController() override;

    // ChildViewController
    QWidget* view() override { return this; }
    std::optional<std::uint64_t> startFrequencyHz() const override { return startFrequencyHz_; }
    void setStartFrequencyHz(std::optional<std::uint64_t> hz) override { startFrequencyHz_ = hz; }
    std::optional<std::uint64_t> stopFrequencyHz() const override { return stopFrequencyHz_; }
    void setStopFrequencyHz(std::optional<std::uint64_t> hz) override { stopFrequencyHz_ = hz; }
    std::optional<std::uint64_t> rbwHz() const override { return rbwHz_; }
    void setRbwHz(std::optional<std::uint64_t> hz) override { rbwHz_ = hz; }
    std::optional<RFEProperties> rfeProperties() const override { return rfeProperties_; }
    void prepareForScan() override;
    // Saves the threshold; then the planned values, only those that exist (none before a plan).
    ScanParameters getScanParameters() override;
    void refreshSettings() override;
    void saveCurrentSettings() override;
    void enableScanControls() override;
    void disableScanControls() override;
    void scanStopped() override;
    void setRFEProperties(const RFEProperties& properties) override;

    std::optional<std::int64_t> thresholdValue() const { return thresholdValue_; }
    // Puts the value in effect: the three controls show it and the charts take it. The slider,
    // the stepper and the typed text set it through the threshold control.
    void setThresholdControls(std::int64_t value);
    // Opens the list editor as a sheet, with this mode as its delegate.
    void editButtonClicked();

    ThresholdControl* thresholdControl() const { return threshold_; }
    QSlider* thresholdSlider() const;
    Stepper* thresholdStepper() const;
    QLineEdit* thresholdTextField() const;
    QPushButton* editButton() const { return editButton_; }
    QProgressBar* subscanProgressIndicator() const { return subscanProgressIndicator_; }
    CustomDividerSplitView* customDividerSplitView() const { return customDividerSplitView_; }
    chartkit::ChartView* firstColumnChartView() const { return firstColumnChartView_; }
    chartkit::ChartView* firstHeatmapChartView() const { return firstHeatmapChartView_; }

protected:
    // `dialogs` shows the alerts (the system's when null). Builds the view; the subclass loads
    // the threshold and its charts.
    MonitoredModeController(
        const QString& name, const QString& editButtonTitle, Dialogs* dialogs, QWidget* parent);

    // What a Start makes of the list: the range to ask for, or the alert that refuses it.
    struct Plan {
        std::uint64_t startHz = 0;
        std::uint64_t stopHz = 0;
        std::uint64_t rbwHz = 0;
        std::optional<MonitoredAlert> refusal;
    };
    virtual Plan planScan() = 0;
    virtual void openEditor() = 0;
    virtual std::int64_t storedThreshold() const = 0;
    virtual void storeThreshold(std::int64_t value) = 0;
    virtual void chartThreshold(std::int64_t value) = 0;
    virtual void resetProgressIndicator() = 0;

    // The editor closed: after Save with refused entries their alert, run modally; then, unless
    // Save came without a list, the threshold field takes the focus.
    void editorDismissed(std::int64_t result, bool hasList, const std::optional<MonitoredAlert>& rejected);

    void showEvent(QShowEvent* event) override;

private:
    void buildView(const QString& editButtonTitle);

    Dialogs* dialogs_;
    ThresholdControl* threshold_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QProgressBar* subscanProgressIndicator_ = nullptr;
    CustomDividerSplitView* customDividerSplitView_ = nullptr;
    chartkit::ChartView* firstColumnChartView_ = nullptr;
    chartkit::ChartView* firstHeatmapChartView_ = nullptr;

    std::optional<std::uint64_t> startFrequencyHz_;
    std::optional<std::uint64_t> stopFrequencyHz_;
    std::optional<std::uint64_t> rbwHz_;
    std::optional<std::int64_t> thresholdValue_;
    std::optional<RFEProperties> rfeProperties_;
    bool isFirstAppearance_ = true;
};
