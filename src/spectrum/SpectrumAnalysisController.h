#pragma once

#include "device/RFEProperties.h"
#include "modes/ChildViewController.h"
#include "modes/PDFReportSource.h"
#include "modes/TraceMenuTarget.h"
#include "spectrum/CompareTracesDelegate.h"

#include <QLocale>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class CompareTracesWindowController;
class CustomDividerSplitView;
class QAction;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QSlider;
class QTabWidget;
class SAChartManager;
class SpectrumDialogs;
class Stepper;
namespace chartkit {
class ChartView;
}

// The spectrum-analysis mode (mode 0): the range, resolution-bandwidth, preset, threshold and
// vertical-scale controls beside the trace, waterfall, density, delta and threshold charts. It
// checks and saves its scan parameters when Start is pressed, feeds every sub-scan of the device
// link to its chart manager and follows the analyzer's limits, falling back to a stored default
// range when its own does not fit them.
//
// Threads: everything on the main thread except setupCharts (writing queue), processSubscan
// (reading queue) and setRFEProperties (reading queue or main thread; its work is moved to the
// main thread).
class SpectrumAnalysisController : public QWidget,
                                   public ChildViewController,
                                   public PDFReportSource,
                                   public TraceMenuTarget,
                                   public CompareTracesDelegate {
    Q_OBJECT
public:
    // Tags of the four editable fields.
    enum FieldTag : int {
        StartFrequencyTag = 0,
        StopFrequencyTag = 1,
        ThresholdTag = 2,
        VerticalScaleTag = 3
    };

    static const QString rbwTooLargeMessage;
    static const QString invalidRangeMessage;
    static const QString invalidRangeInformativeText;
    static const QString noTraceMessage;
    static const QString noTraceInformativeText;
    static const QString exportFailedMessage;
    static const QString invalidReferenceMessage;
    static const QString invalidReferenceInformativeText;
    static const QString invalidReferenceRangeInformativeText;
    static const QString invalidTraceMessage;
    static const QString invalidFirstTraceInformativeText;
    static const QString invalidSecondTraceInformativeText;
    static const QString unusableComparisonRangeInformativeText;
    static constexpr int kFirstDividerPosition = 375;
    static constexpr std::int64_t kInitialXValCount = 100;
    // The plan the charts show between scans: one sub-scan of this many points.
    static constexpr std::int64_t kIdlePointsPerSubscan = 112;

    // `dialogs` shows the alerts (the system's when null). Builds the view and loads the settings.
    explicit SpectrumAnalysisController(SpectrumDialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~SpectrumAnalysisController() override;

    // Where the stored default ranges are read from (the bundled resource by default).
    void setDefaultStartStopPath(const QString& path) { defaultStartStopPath_ = path; }

    // ChildViewController
    QWidget* view() override { return this; }
    std::optional<std::uint64_t> startFrequencyHz() const override { return startFrequencyHz_; }
    void setStartFrequencyHz(std::optional<std::uint64_t> hz) override;
    std::optional<std::uint64_t> stopFrequencyHz() const override { return stopFrequencyHz_; }
    void setStopFrequencyHz(std::optional<std::uint64_t> hz) override;
    std::optional<std::uint64_t> rbwHz() const override { return rbwHz_; }
    void setRbwHz(std::optional<std::uint64_t> hz) override { rbwHz_ = hz; }
    std::optional<RFEProperties> rfeProperties() const override { return rfeProperties_; }
    void prepareForScan() override;
    ScanParameters getScanParameters() override;
    void refreshSettings() override;
    void saveCurrentSettings() override;
    void enableScanControls() override;
    void disableScanControls() override;
    void enableStartButton() override;
    void disableStartButton() override;
    void scanStopped() override;

    // SubscanDelegate
    void setupCharts(std::uint64_t startHz, std::uint64_t stopHz, std::uint64_t subscanSizeHz,
        std::int64_t totalSubscans, std::int64_t pointsPerSubscan) override;
    void processSubscan(std::shared_ptr<const Subscan> subscan) override;
    void setRFEProperties(const RFEProperties& properties) override;

    // Analysis menu.
    // Opens the report window over the live charts through the parent controller.
    void createPDFReport() override;
    void exportLastTrace() override;
    void exportMaxTrace() override;
    void compareTraces() override;
    void addReferenceTrace() override;
    void removeReferenceTrace() override;
    // Asks for a file and a layout, then writes the trace there.
    void exportTrace(std::vector<int> amplitudes, std::vector<double> frequencies);
    void hideRemoveReferenceTraceMenuItem();
    void removeTraceComparison();
    // CompareTracesDelegate: reads the first file, then the second, and charts both.
    void traceURLs(const std::optional<QString>& trace1URL, const std::optional<QString>& trace2URL) override;
    CompareTracesWindowController* compareTracesWC() const;

    // Validation against the analyzer's limits (all false without limits).
    bool isFrequencyValid(std::uint64_t hz) const;
    bool isStartStopValid(std::uint64_t startHz, std::uint64_t stopHz) const;
    bool areTextFieldInputsValid() const;

    // Sets the range (start first), shows it and hands it to the parent controller; no validation.
    void setStartStopFrequencies(std::uint64_t startHz, std::uint64_t stopHz);
    // A user edit of a field; anything but one of the four fields is ignored.
    void controlTextDidChange(QObject* field);
    void setRBWRadioButtons(std::uint64_t rbwHz);
    void radioButtonClicked(QAbstractButton* sender);
    void setPopupControl();
    void presetItemClicked(int index);
    void setThresholdControls(std::int64_t threshold, bool showThreshold);
    void setScalingControls();
    void autoScaleCheckBoxClicked();
    void thresholdSliderChanged();
    void thresholdStepperClicked();
    void verticalScaleSliderChanged();
    void verticalScaleStepperClicked();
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

    // The controls.
    QLineEdit* startFreqTextField() const { return startFreqTextField_; }
    QLineEdit* stopFreqTextField() const { return stopFreqTextField_; }
    QLineEdit* thresholdTextField() const { return thresholdTextField_; }
    QLineEdit* verticalScaleTextField() const { return verticalScaleTextField_; }
    QLabel* rfeFrequencyRangeTextField() const { return rfeFrequencyRangeTextField_; }
    QLabel* rfeSpanRangeTextField() const { return rfeSpanRangeTextField_; }
    QLineEdit* traceCoordinatesTextField() const { return traceCoordinatesTextField_; }
    CustomDividerSplitView* customDividerSplitView() const { return customDividerSplitView_; }
    QTabWidget* bottomChartsTabView() const { return bottomChartsTabView_; }
    QRadioButton* defaultRadioButton() const { return defaultRadioButton_; }
    QRadioButton* _1000KHzRadioButton() const { return _1000KHzRadioButton_; }
    QRadioButton* _500KHzRadioButton() const { return _500KHzRadioButton_; }
    QRadioButton* _250KHzRadioButton() const { return _250KHzRadioButton_; }
    QRadioButton* _100KHzRadioButton() const { return _100KHzRadioButton_; }
    QRadioButton* _50KHzRadioButton() const { return _50KHzRadioButton_; }
    QRadioButton* _25KHzRadioButton() const { return _25KHzRadioButton_; }
    // The seven buttons in the order of their titles: Default, 1000 KHz ... 25 KHz.
    std::array<QRadioButton*, 7> rbwRadioButtons() const;
    QCheckBox* autoScaleCheckBox() const { return autoScaleCheckBox_; }
    Stepper* thresholdStepper() const { return thresholdStepper_; }
    Stepper* verticalScaleStepper() const { return verticalScaleStepper_; }
    QSlider* thresholdSlider() const { return thresholdSlider_; }
    QSlider* verticalScaleSlider() const { return verticalScaleSlider_; }
    chartkit::ChartView* traceChartView() const { return traceChartView_; }
    chartkit::ChartView* waterfallChartView() const { return waterfallChartView_; }
    chartkit::ChartView* densityChartView() const { return densityChartView_; }
    chartkit::ChartView* deltaChartView() const { return deltaChartView_; }
    chartkit::ChartView* thresholdChartView() const { return thresholdChartView_; }
    QComboBox* presetPopUpButton() const { return presetPopUpButton_; }
    QProgressBar* subscanProgressIndicator() const { return subscanProgressIndicator_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    // Tab and Backtab go round the four editable fields.
    bool focusNextPrevChild(bool next) override;

private:
    void buildView();
    void viewDidLoad();
    void viewDidAppear();
    void setNextKeyViews();
    std::array<QLineEdit*, 4> keyViewLoop() const;
    void setTextFieldDelegates();
    void setChartResizingMasks();
    void setRBWRadioButtonTextColor(const QColor& color);

    void applyRFEProperties(const RFEProperties& properties);
    void setRfePropertiesValue(const RFEProperties& properties);
    void startFrequencyDidChange();
    void stopFrequencyDidChange();
    void rangeDidChange();
    void showRange();
    void selectPreset(int index);
    void refuseStart(const QString& message, const QString& informativeText);
    void setChartManager(std::shared_ptr<SAChartManager> manager);
    void showSheet(const QString& message, const QString& informativeText);
    void referenceTraceRead(const std::optional<std::vector<double>>& frequencies,
        const std::optional<std::vector<int>>& amplitudes);
    void showRemoveReferenceTraceMenuItem();
    void setAnalysisItemEnabled(const QString& title, bool enabled);

    SpectrumDialogs* dialogs_;
    QString defaultStartStopPath_;

    QLineEdit* startFreqTextField_ = nullptr;
    QLineEdit* stopFreqTextField_ = nullptr;
    QLineEdit* thresholdTextField_ = nullptr;
    QLabel* rfeFrequencyRangeTextField_ = nullptr;
    QLabel* rfeSpanRangeTextField_ = nullptr;
    QLineEdit* verticalScaleTextField_ = nullptr;
    QLineEdit* traceCoordinatesTextField_ = nullptr;
    QTabWidget* bottomChartsTabView_ = nullptr;
    CustomDividerSplitView* customDividerSplitView_ = nullptr;
    QRadioButton* defaultRadioButton_ = nullptr;
    QRadioButton* _25KHzRadioButton_ = nullptr;
    QRadioButton* _50KHzRadioButton_ = nullptr;
    QWidget* bottomChartsView_ = nullptr;
    QRadioButton* _100KHzRadioButton_ = nullptr;
    QRadioButton* _250KHzRadioButton_ = nullptr;
    QRadioButton* _500KHzRadioButton_ = nullptr;
    QRadioButton* _1000KHzRadioButton_ = nullptr;
    QCheckBox* autoScaleCheckBox_ = nullptr;
    Stepper* thresholdStepper_ = nullptr;
    Stepper* verticalScaleStepper_ = nullptr;
    QSlider* thresholdSlider_ = nullptr;
    QSlider* verticalScaleSlider_ = nullptr;
    chartkit::ChartView* traceChartView_ = nullptr;
    chartkit::ChartView* waterfallChartView_ = nullptr;
    chartkit::ChartView* densityChartView_ = nullptr;
    chartkit::ChartView* deltaChartView_ = nullptr;
    chartkit::ChartView* thresholdChartView_ = nullptr;
    QComboBox* presetPopUpButton_ = nullptr;
    QProgressBar* subscanProgressIndicator_ = nullptr;
    QWidget* topChartsView_ = nullptr;
    QButtonGroup* rbwGroup_ = nullptr;

    std::optional<std::uint64_t> startFrequencyHz_;
    std::optional<std::uint64_t> stopFrequencyHz_;
    std::optional<std::uint64_t> rbwHz_;
    std::optional<std::int64_t> thresholdValue_;
    std::int64_t verticalScaleValue_ = 0;
    std::optional<bool> showThreshold_;
    std::optional<bool> showMaxTrace_;
    // Swapped on the main thread, read by the link's queues.
    mutable std::mutex chartManagerMutex_;
    std::shared_ptr<SAChartManager> chartManager_;
    std::optional<RFEProperties> rfeProperties_;
    bool isFirstAppearance_ = true;
    bool isAutoscaling_ = false;
    std::map<int, std::pair<std::uint64_t, std::uint64_t>> presetDictionary_;
    QPointer<CompareTracesWindowController> compareTracesWC_;
    QPointer<QAction> removeReferenceTraceItem_;
};
