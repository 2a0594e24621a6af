#pragma once

#include "modes/ModeController.h"
#include "monitoring/MonitoredAlert.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class CustomDividerSplitView;
class MonitoredAlarm;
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
// Threads: everything on the main thread (see ModeController). The list-specific part
// (MonitoredModeOf) handles the link's setupCharts.
class MonitoredModeController : public ModeController {
    Q_OBJECT
public:
    ~MonitoredModeController() override;

    // ChildViewController
    // The planned range is the mode's range: getScanParameters has none before a plan.
    void prepareForScan() override;
    void refreshSettings() override;
    void saveCurrentSettings() override;
    void enableScanControls() override;
    void disableScanControls() override;
    void scanStopped() override;

    std::optional<std::int64_t> thresholdValue() const { return thresholdValue_; }
    // Puts the value in effect: the three controls show it and the charts take it. The slider,
    // the stepper and the typed text set it through the threshold control.
    void setThresholdControls(std::int64_t value);
    // Opens the list editor as a sheet, with this mode as its delegate.
    void editButtonClicked();

    QSlider* thresholdSlider() const;
    Stepper* thresholdStepper() const;
    QLineEdit* thresholdTextField() const;
    QPushButton* editButton() const { return editButton_; }
    MonitoredAlarm* alarm() const { return alarm_; }
    QProgressBar* subscanProgressIndicator() const { return subscanProgressIndicator_; }
    CustomDividerSplitView* customDividerSplitView() const { return customDividerSplitView_; }
    chartkit::ChartView* firstColumnChartView() const { return firstColumnChartView_; }
    chartkit::ChartView* firstHeatmapChartView() const { return firstHeatmapChartView_; }

protected:
    // `dialogs` shows the alerts (the system's when null). Builds the view; the subclass loads
    // the threshold and its charts. The alarm's check box is read and kept through the two
    // functions.
    MonitoredModeController(const QString& name, const QString& editButtonTitle,
        std::function<bool()> storedAlarm, std::function<void(bool)> storeAlarm, Dialogs* dialogs, QWidget* parent);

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
    // Start is possible once the limits are known.
    void limitsArrived() override;

    // The editor closed: after Save with refused entries their alert, run modally; then, unless
    // Save came without a list, the threshold field takes the focus.
    void editorDismissed(std::int64_t result, bool hasList, const std::optional<MonitoredAlert>& rejected);

    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void buildView(const QString& editButtonTitle, std::function<bool()> storedAlarm, std::function<void(bool)> storeAlarm);

    ThresholdControl* threshold_ = nullptr;
    QPushButton* editButton_ = nullptr;
    MonitoredAlarm* alarm_ = nullptr;
    QProgressBar* subscanProgressIndicator_ = nullptr;
    CustomDividerSplitView* customDividerSplitView_ = nullptr;
    chartkit::ChartView* firstColumnChartView_ = nullptr;
    chartkit::ChartView* firstHeatmapChartView_ = nullptr;

    std::optional<std::int64_t> thresholdValue_;
    bool isFirstAppearance_ = true;
};
