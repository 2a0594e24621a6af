#pragma once

#include "device/RFEProperties.h"
#include "modes/ModeController.h"
#include "modes/PDFReportSource.h"
#include "modes/TraceMenuTarget.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class CompareTracesWindowController;
class QAbstractButton;
class SAChartManager;
class SpectrumChartsView;
class SpectrumControlsPanel;
class Dialogs;
class TraceFileActions;

// The spectrum-analysis mode: the control column beside the trace, waterfall, density, delta and
// threshold charts. It keeps the mode's range, bandwidth, threshold and scale, checks and saves
// them when Start is pressed, feeds every sub-scan of the device link to its chart manager and
// follows the analyzer's limits, falling back to a stored default range when its own does not fit
// them. The controls panel shows the values; the trace files have their own class.
//
// Threads: everything on the main thread except setupCharts (writing queue), processSubscan
// (reading queue) and setRFEProperties (a link's thread for the analyzer's first report, the main
// thread at a mode switch; its work is moved to the main thread).
class SpectrumAnalysisController : public ModeController,
                                   public PDFReportSource,
                                   public TraceMenuTarget {
    Q_OBJECT
public:
    static QString modeTitle() { return QStringLiteral("Spectrum Analysis"); }
    // The start-frequency field takes the focus.
    static constexpr bool focusWhenShown = true;
    static const QString rbwTooLargeMessage;
    static constexpr std::int64_t kInitialXValCount = 100;
    // The plan the charts show between scans: one sub-scan of this many points.
    static constexpr std::int64_t kIdlePointsPerSubscan = 112;
    // Below this span the idle plan would have no step between its points.
    static constexpr std::uint64_t kNarrowestChartedSpanHz = kIdlePointsPerSubscan;

    // `dialogs` shows the alerts (the system's when null). Builds the view and loads the settings.
    explicit SpectrumAnalysisController(Dialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~SpectrumAnalysisController() override;

    // Where the stored default ranges are read from (the bundled resource by default).
    void setDefaultStartStopPath(const QString& path) { defaultStartStopPath_ = path; }

    // ChildViewController
    // Each change re-prepares the charts and tells the parent controller.
    void setStartFrequencyHz(std::optional<std::uint64_t> hz) override;
    void setStopFrequencyHz(std::optional<std::uint64_t> hz) override;
    void prepareForScan() override;
    void refreshSettings() override;
    void saveCurrentSettings() override;
    void enableScanControls() override;
    void disableScanControls() override;
    void scanStopped() override;

    // SubscanDelegate
    void setupCharts(std::uint64_t startHz, std::uint64_t stopHz, std::uint64_t subscanSizeHz,
        std::int64_t totalSubscans, std::int64_t pointsPerSubscan) override;

    // Analysis menu.
    // Opens the report window over the live charts through the parent controller.
    void createPDFReport() override;
    void exportLastTrace() override;
    void exportMaxTrace() override;
    void compareTraces() override;
    void addReferenceTrace() override;
    void removeReferenceTrace() override;
    // The marker items: on the trace chart of the charts in use.
    void markHighestPeak() override;
    void markNextPeakLeft() override;
    void markNextPeakRight() override;
    void removeAllMarkers() override;
    CompareTracesWindowController* compareTracesWC() const;

    // Validation against the analyzer's limits (all false without limits).
    bool isFrequencyValid(std::uint64_t hz) const;
    bool isStartStopValid(std::uint64_t startHz, std::uint64_t stopHz) const;
    bool areTextFieldInputsValid() const;

    // Sets the range (start first), shows it and hands it to the parent controller; no validation.
    void setStartStopFrequencies(std::uint64_t startHz, std::uint64_t stopHz);
    // A user edit of the start or stop field.
    void rangeTextDidChange();
    void setRBWRadioButtons(std::uint64_t rbwHz);
    void radioButtonClicked(QAbstractButton* sender);
    void setPopupControl();
    void presetItemClicked(int index);
    void setThresholdControls(std::int64_t threshold, bool showThreshold);
    void autoScaleCheckBoxClicked();
    // Builds a new chart manager on the five chart views for the current range and settings.
    void loadCharts();

    std::optional<std::int64_t> thresholdValue() const { return thresholdValue_; }
    void setThresholdValue(std::int64_t value);
    std::int64_t verticalScaleValue() const { return verticalScaleValue_; }
    void setVerticalScaleValue(std::int64_t value);
    bool isAutoscaling() const { return isAutoscaling_; }
    void setIsAutoscaling(bool autoscaling);
    std::optional<bool> showThreshold() const { return showThreshold_; }
    // The preset pop-up's item index -> range (start, stop in Hz).
    const std::map<int, std::pair<std::uint64_t, std::uint64_t>>& presetDictionary() const
    {
        return presetDictionary_;
    }
    // Any thread.
    std::shared_ptr<SAChartManager> chartManager() const;
    SpectrumControlsPanel* controlsPanel() const { return controls_; }

protected:
    bool event(QEvent* event) override;

private:
    void buildView();
    void viewDidLoad();
    void limitsArrived() override;
    void startFrequencyDidChange();
    void stopFrequencyDidChange();
    void rangeDidChange();
    void showRange();

    QString defaultStartStopPath_;
    SpectrumControlsPanel* controls_ = nullptr;
    SpectrumChartsView* charts_ = nullptr;
    TraceFileActions* traceFiles_ = nullptr;

    std::optional<std::int64_t> thresholdValue_;
    std::int64_t verticalScaleValue_ = 0;
    std::optional<bool> showThreshold_;
    bool isAutoscaling_ = false;
    std::map<int, std::pair<std::uint64_t, std::uint64_t>> presetDictionary_;
};
