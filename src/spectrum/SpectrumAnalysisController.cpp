/*
 * Runs the spectrum analysis mode. It builds the controls panel and the charts view, keeps the
 * range, resolution bandwidth, threshold, vertical scale and autoscaling, and forwards them to the
 * SAChartManager it creates over the charts. Panel signals reach the slots here, and range setters
 * go through ModeController and rangeDidChange, which re-plans an idle scan on the charts. Every
 * range is checked against the analyzer's limits before a scan may start. Settings come from and
 * go back to UserDefaultsManager, and the Analysis menu items are passed to TraceFileActions and
 * PeakMarkers.
 */
#include "spectrum/SpectrumAnalysisController.h"

#include "device/ScanProperties.h"
#include "modes/DefaultStartStop.h"
#include "modes/MainMenu.h"
#include "modes/MainWindowControls.h"
#include "modes/ModeParent.h"
#include "platform/chartkit/ChartView.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dispatch/DeleteOnMain.h"
#include "platform/dispatch/PostToMain.h"
#include "platform/dispatch/ThreadChecks.h"
#include "settings/MHzText.h"
#include "settings/UserDefaultsManager.h"
#include "spectrum/PeakMarkers.h"
#include "spectrum/SAChartManager.h"
#include "spectrum/SpectrumChartsView.h"
#include "spectrum/SpectrumControlsPanel.h"
#include "spectrum/TraceFileActions.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>

const QString SpectrumAnalysisController::rbwTooLargeMessage = QStringLiteral("RBW is too large for span");

SpectrumAnalysisController::SpectrumAnalysisController(Dialogs* dialogs, QWidget* parent)
    : ModeController(QStringLiteral("SpectrumAnalysisController"), dialogs, parent)
    , defaultStartStopPath_(DefaultStartStop::bundledPath)
{
    // The trace file actions and the view exist before viewDidLoad, whose setters write into
    // controls_.
    traceFiles_ = new TraceFileActions(*this, this->dialogs());
    buildView();
    viewDidLoad();
}

SpectrumAnalysisController::~SpectrumAnalysisController() = default;

// ----- View -----

void SpectrumAnalysisController::buildView()
{
    useDarkPalette();

    controls_ = new SpectrumControlsPanel(this);
    connect(controls_, &SpectrumControlsPanel::rangeEdited, this, &SpectrumAnalysisController::rangeTextDidChange);
    connect(controls_, &SpectrumControlsPanel::presetActivated, this,
        &SpectrumAnalysisController::presetItemClicked);
    connect(
        controls_, &SpectrumControlsPanel::rbwClicked, this, &SpectrumAnalysisController::radioButtonClicked);
    connect(controls_, &SpectrumControlsPanel::thresholdChosen, this,
        &SpectrumAnalysisController::setThresholdValue);
    connect(controls_, &SpectrumControlsPanel::verticalScaleChosen, this,
        &SpectrumAnalysisController::setVerticalScaleValue);
    connect(controls_, &SpectrumControlsPanel::autoscaleClicked, this,
        &SpectrumAnalysisController::autoScaleCheckBoxClicked);
    charts_ = new SpectrumChartsView(this);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(controls_);
    // The charts take all the width the panel leaves.
    root->addWidget(charts_, 1);
    // Focusing the mode moves focus to the panel's first key view.
    setFocusProxy(controls_->keyViewLoop().front());
}

void SpectrumAnalysisController::viewDidLoad()
{
    // No manager exists until loadCharts at the end, so the setters before it only fill the fields
    // and controls, and loadCharts builds the manager from those values; setStartStopFrequencies'
    // rangeDidChange returns early for the same reason.
    setIsAutoscaling(false);
    setVerticalScaleValue(0);
    UserDefaultsManager& settings = UserDefaultsManager::sharedInstance();
    setStartStopFrequencies(settings.saStartFrequencyHz(), settings.saStopFrequencyHz());
    // A stored resolution bandwidth comes back only through a profile load.
    setRBWRadioButtons(0);
    setThresholdControls(settings.saThresholdValue(), settings.saShowThreshold());
    setPopupControl();
    loadCharts();
}

bool SpectrumAnalysisController::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The parent controller places the view after building it: it learns the range then.
    if (event->type() == QEvent::ParentChange) {
        if (ModeParent* parent = ModeParent::of(this)) {
            parent->setCurrentSALogStartHz(startFrequencyHz());
            parent->setCurrentSALogStopHz(stopFrequencyHz());
        }
    }
    return handled;
}

// ----- Validation -----

bool SpectrumAnalysisController::isFrequencyValid(std::uint64_t hz) const
{
    // No limits make every frequency invalid; both bounds are inclusive.
    const std::optional<RFEProperties> limits = rfeProperties();
    return limits && limits->minimumFrequencyHz <= hz && hz <= limits->maximumFrequencyHz;
}

bool SpectrumAnalysisController::isStartStopValid(std::uint64_t startHz, std::uint64_t stopHz) const
{
    const std::optional<RFEProperties> limits = rfeProperties();
    if (!limits || !(startHz < stopHz) || !isFrequencyValid(startHz) || !isFrequencyValid(stopHz))
        return false;
    // The subtraction cannot wrap because start < stop was checked; with start 470 MHz and stop
    // 608 MHz the 138 MHz span must lie within the limits' span range, ends included.
    const std::uint64_t span = stopHz - startHz;
    return limits->minimumSpanHz <= span && span <= limits->maximumSpanHz;
}

bool SpectrumAnalysisController::areTextFieldInputsValid() const
{
    // Text that does not parse gives no value and so fails the check.
    const std::optional<std::uint64_t> start = MHzText::frequencyFromText(controls_->startText());
    const std::optional<std::uint64_t> stop = MHzText::frequencyFromText(controls_->stopText());
    return start && stop && isStartStopValid(*start, *stop);
}

// ----- Range -----

void SpectrumAnalysisController::setStartFrequencyHz(std::optional<std::uint64_t> hz)
{
    ASSERT_MAIN_THREAD();
    // The base stores the value first, so the handler reads the new start.
    ModeController::setStartFrequencyHz(hz);
    startFrequencyDidChange();
}

void SpectrumAnalysisController::setStopFrequencyHz(std::optional<std::uint64_t> hz)
{
    ASSERT_MAIN_THREAD();
    ModeController::setStopFrequencyHz(hz);
    stopFrequencyDidChange();
}

void SpectrumAnalysisController::startFrequencyDidChange()
{
    // The parent's log start follows every change, even when the start is unset.
    if (ModeParent* parent = ModeParent::of(this))
        parent->setCurrentSALogStartHz(startFrequencyHz());
    rangeDidChange();
}

void SpectrumAnalysisController::stopFrequencyDidChange()
{
    if (ModeParent* parent = ModeParent::of(this))
        parent->setCurrentSALogStopHz(stopFrequencyHz());
    rangeDidChange();
}

void SpectrumAnalysisController::rangeDidChange()
{
    const std::shared_ptr<SAChartManager> manager = chartManager();
    const std::optional<std::uint64_t> startHz = startFrequencyHz();
    const std::optional<std::uint64_t> stopHz = stopFrequencyHz();
    // Without a manager, or with an unset or reversed range, nothing is re-planned and the preset
    // stays as it is.
    if (!manager || !startHz || !stopHz || !(*startHz < *stopHz))
        return;
    const std::uint64_t start = *startHz;
    const std::uint64_t stop = *stopHz;
    // Spans narrower than kNarrowestChartedSpanHz leave the charts on their last plan. Otherwise
    // the idle plan is one sub-scan as wide as the range with kIdlePointsPerSubscan points.
    if (stop - start >= kNarrowestChartedSpanHz)
        manager->prepareChartsForNewScan(
            std::make_shared<ScanProperties>(start, stop, stop - start, kIdlePointsPerSubscan, 1));
    // A selected preset whose range no longer matches falls back to item 0; an index not in the
    // dictionary changes nothing.
    const auto preset = presetDictionary_.find(controls_->presetIndex());
    if (preset != presetDictionary_.end() && (preset->second.first != start || preset->second.second != stop))
        controls_->selectPreset(0);
}

void SpectrumAnalysisController::showRange()
{
    // Only set ends are written; an unset one leaves its text as typed.
    if (const std::optional<std::uint64_t> start = startFrequencyHz())
        controls_->setStartText(MHzText::frequencyText(*start));
    if (const std::optional<std::uint64_t> stop = stopFrequencyHz())
        controls_->setStopText(MHzText::frequencyText(*stop));
}

void SpectrumAnalysisController::setStartStopFrequencies(std::uint64_t startHz, std::uint64_t stopHz)
{
    // Each setter runs rangeDidChange, so for a moment the range is new start with old stop; if
    // that is reversed it is skipped, otherwise the charts are prepared for it before the stop
    // lands.
    setStartFrequencyHz(startHz);
    setStopFrequencyHz(stopHz);
    showRange();
    if (ModeParent* parent = ModeParent::of(this)) {
        parent->setCurrentSALogStartHz(startHz);
        parent->setCurrentSALogStopHz(stopHz);
    }
}

void SpectrumAnalysisController::rangeTextDidChange()
{
    ASSERT_MAIN_THREAD();
    // Invalid text leaves the stored range as it was; only the start button and the preset change.
    if (areTextFieldInputsValid()) {
        enableStartButton();
        setStartFrequencyHz(MHzText::frequencyFromText(controls_->startText()));
        setStopFrequencyHz(MHzText::frequencyFromText(controls_->stopText()));
    } else {
        disableStartButton();
        controls_->selectPreset(0);
    }
}

// ----- Resolution bandwidth and presets -----

void SpectrumAnalysisController::setRBWRadioButtons(std::uint64_t rbwHz)
{
    ASSERT_MAIN_THREAD();
    // The panel checks the button for the bandwidth and returns the value that setRbwHz stores.
    setRbwHz(controls_->checkRbw(rbwHz));
}

void SpectrumAnalysisController::radioButtonClicked(QAbstractButton* sender)
{
    ASSERT_MAIN_THREAD();
    // A button the panel does not map gives 0.
    setRbwHz(controls_->rbwOf(sender).value_or(0));
}

void SpectrumAnalysisController::setPopupControl()
{
    // The dictionary is refilled from kPresets by index, a later preset overwriting an earlier one
    // with the same index; without limits the items' enabled states are left untouched.
    controls_->selectPreset(0);
    for (const SpectrumControlsPanel::Preset& preset : SpectrumControlsPanel::kPresets)
        presetDictionary_[preset.index] = { preset.startHz, preset.stopHz };
    if (!rfeProperties())
        return;
    for (const auto& [index, range] : presetDictionary_)
        controls_->setPresetEnabled(index, isStartStopValid(range.first, range.second));
}

void SpectrumAnalysisController::presetItemClicked(int index)
{
    ASSERT_MAIN_THREAD();
    // An unknown index or a range the analyzer cannot scan is ignored.
    const auto preset = presetDictionary_.find(index);
    if (preset == presetDictionary_.end())
        return;
    const auto [start, stop] = preset->second;
    if (!isStartStopValid(start, stop))
        return;
    setStartFrequencyHz(start);
    setStopFrequencyHz(stop);
    showRange();
    // The start alone may have made the range differ from the preset for a moment.
    controls_->selectPreset(index);
}

// ----- Threshold and vertical scale -----

void SpectrumAnalysisController::setThresholdValue(std::int64_t value)
{
    ASSERT_MAIN_THREAD();
    // Stored and shown even without a manager, so loadCharts picks it up.
    thresholdValue_ = value;
    controls_->showThreshold(value);
    if (const std::shared_ptr<SAChartManager> manager = chartManager())
        manager->updateThreshold(value);
}

void SpectrumAnalysisController::setThresholdControls(std::int64_t threshold, bool showThreshold)
{
    setThresholdValue(threshold);
    // Only stored; saveCurrentSettings writes it back.
    showThreshold_ = showThreshold;
}

void SpectrumAnalysisController::setVerticalScaleValue(std::int64_t value)
{
    ASSERT_MAIN_THREAD();
    // The scaling update always sends both values, so this passes the current autoscaling along.
    verticalScaleValue_ = value;
    controls_->showVerticalScale(value);
    if (const std::shared_ptr<SAChartManager> manager = chartManager())
        manager->updateChartScaling(value, isAutoscaling_);
}

void SpectrumAnalysisController::setIsAutoscaling(bool autoscaling)
{
    ASSERT_MAIN_THREAD();
    // Sends the current vertical scale with the new flag.
    isAutoscaling_ = autoscaling;
    controls_->showAutoscaling(autoscaling);
    if (const std::shared_ptr<SAChartManager> manager = chartManager())
        manager->updateChartScaling(verticalScaleValue_, isAutoscaling_);
}

void SpectrumAnalysisController::autoScaleCheckBoxClicked()
{
    setIsAutoscaling(!isAutoscaling_);
}

// ----- Charts -----

std::shared_ptr<SAChartManager> SpectrumAnalysisController::chartManager() const
{
    return chartManagerAs<SAChartManager>();
}

void SpectrumAnalysisController::loadCharts()
{
    ASSERT_MAIN_THREAD();
    // The old manager goes first, so that none of its queued changes lands after the new one has
    // taken the charts over.
    setChartManager(nullptr);
    // A link queue may hold the last reference; the manager is destroyed on the main thread anyway.
    auto manager = makeSharedDeletedOnMain<SAChartManager>(startFrequencyHz().value_or(0),
        stopFrequencyHz().value_or(0), kInitialXValCount,
        SAChartManager::Charts { charts_->traceChartView()->chart(), charts_->waterfallChartView()->chart(),
            charts_->densityChartView()->chart(), charts_->deltaChartView()->chart(),
            charts_->thresholdChartView()->chart() },
        thresholdValue_.value_or(0), verticalScaleValue_, isAutoscaling_);
    // The read-out is held through a QPointer, so once that widget is destroyed the callback
    // writes nothing.
    manager->setCoordinatesShown([readOut = QPointer(controls_->readOut())](const QString& text) {
        if (readOut)
            readOut->setText(text);
    });
    setChartManager(std::move(manager), controls_->progressIndicator());
}

// ----- ChildViewController -----

void SpectrumAnalysisController::prepareForScan()
{
    ASSERT_MAIN_THREAD();
    // Checking pointsPerScan for a positive value also keeps the spacing division below off zero.
    const std::optional<RFEProperties> limits = rfeProperties();
    const std::optional<std::uint64_t> startHz = startFrequencyHz();
    const std::optional<std::uint64_t> stopHz = stopFrequencyHz();
    // Without limits, points per scan or a valid range there is no scan to plan.
    if (!limits || limits->pointsPerScan <= 0 || !startHz || !stopHz
        || !isStartStopValid(*startHz, *stopHz)) {
        refuseStart(invalidRangeMessage, invalidRangeInformativeText);
        return;
    }
    // A zero bandwidth skips the check. Otherwise the point spacing is the span divided by the
    // points per scan in integers: 100 MHz over 1,000 points is 100 kHz, so an RBW of 100 kHz or
    // more is refused.
    const std::uint64_t rbw = rbwHz().value_or(0);
    if (rbw != 0) {
        const std::uint64_t spacing
            = (*stopHz - *startHz) / static_cast<std::uint64_t>(limits->pointsPerScan);
        if (rbw >= spacing) {
            refuseStart(rbwTooLargeMessage, QString());
            return;
        }
    }
    startCollecting(*startHz, *stopHz, rbw);
}

void SpectrumAnalysisController::saveCurrentSettings()
{
    ASSERT_MAIN_THREAD();
    UserDefaultsManager& settings = UserDefaultsManager::sharedInstance();
    // Unset values, including an unset threshold or show flag, are not written, so the stored ones
    // stay.
    if (const std::optional<std::uint64_t> start = startFrequencyHz())
        settings.setSaStartFrequencyHz(*start);
    if (const std::optional<std::uint64_t> stop = stopFrequencyHz())
        settings.setSaStopFrequencyHz(*stop);
    if (const std::optional<std::uint64_t> rbw = rbwHz())
        settings.setSaRbwHz(*rbw);
    if (thresholdValue_)
        settings.setSaThresholdValue(*thresholdValue_);
    if (showThreshold_)
        settings.setSaShowThreshold(*showThreshold_);
}

void SpectrumAnalysisController::refreshSettings()
{
    // Unlike viewDidLoad, this also restores the stored bandwidth.
    UserDefaultsManager& settings = UserDefaultsManager::sharedInstance();
    setStartStopFrequencies(settings.saStartFrequencyHz(), settings.saStopFrequencyHz());
    setRBWRadioButtons(settings.saRbwHz());
    setThresholdControls(settings.saThresholdValue(), settings.saShowThreshold());
}

void SpectrumAnalysisController::enableScanControls()
{
    ASSERT_MAIN_THREAD();
    // A comparison replaces the charted plan, so it waits until no scan runs.
    MainWindowControls::setAnalysisItemsEnabled(this, { AnalysisMenuTitle::compareTraces }, true);
    controls_->setScanControlsEnabled(true);
}

void SpectrumAnalysisController::disableScanControls()
{
    ASSERT_MAIN_THREAD();
    // The compare item and the panel's scan controls go off together, as enableScanControls turns
    // them on together.
    MainWindowControls::setAnalysisItemsEnabled(this, { AnalysisMenuTitle::compareTraces }, false);
    controls_->setScanControlsEnabled(false);
}

void SpectrumAnalysisController::scanStopped()
{
    ASSERT_MAIN_THREAD();
    controls_->keyViewLoop().front()->setFocus();
    // Without a manager only the focus moves.
    if (const std::shared_ptr<SAChartManager> manager = chartManager())
        manager->resetProgressIndicator();
}

// ----- SubscanDelegate -----

void SpectrumAnalysisController::setupCharts(std::uint64_t startHz, std::uint64_t stopHz,
    std::uint64_t subscanSizeHz, std::int64_t totalSubscans, std::int64_t pointsPerSubscan)
{
    // The sub-scan plan becomes the scan record the charts are prepared for; without a manager it
    // is dropped.
    if (const std::shared_ptr<SAChartManager> manager = chartManager())
        manager->prepareChartsForNewScan(std::make_shared<ScanProperties>(
            startHz, stopHz, subscanSizeHz, pointsPerSubscan, totalSubscans));
}

void SpectrumAnalysisController::limitsArrived()
{
    // Must be called once the limits are known: the value is read without a check.
    const RFEProperties properties = *rfeProperties();
    controls_->showLimits(properties);
    // Posted, so these run on the main thread after this method has returned.
    postToMain(this, [this] {
        enableStartButton();
        setPopupControl();
    });
    const std::optional<std::uint64_t> start = startFrequencyHz();
    const std::optional<std::uint64_t> stop = stopFrequencyHz();
    if (start && stop && isStartStopValid(*start, *stop)) {
        // This second post runs after the first, which enabled the button unconditionally, so the
        // typed texts decide its final state.
        postToMain(this, [this] {
            if (areTextFieldInputsValid())
                enableStartButton();
            else
                disableStartButton();
        });
        return;
    }
    // The range does not fit this analyzer: take its stored default range.
    if (const auto range = DefaultStartStop::storedRange(defaultStartStopPath_, properties, QLocale()))
        setStartStopFrequencies(range->first, range->second);
    // The bandwidth is reset and the charts rebuilt for whatever range now holds.
    setRBWRadioButtons(0);
    loadCharts();
}

// ----- Analysis menu -----

void SpectrumAnalysisController::createPDFReport()
{
    openReportWindow();
}

void SpectrumAnalysisController::exportLastTrace()
{
    traceFiles_->exportLastTrace();
}

void SpectrumAnalysisController::exportMaxTrace()
{
    traceFiles_->exportMaxTrace();
}

void SpectrumAnalysisController::compareTraces()
{
    traceFiles_->compareTraces();
}

void SpectrumAnalysisController::addReferenceTrace()
{
    traceFiles_->addReferenceTrace();
}

void SpectrumAnalysisController::removeReferenceTrace()
{
    traceFiles_->removeReferenceTrace();
}

void SpectrumAnalysisController::markHighestPeak()
{
    // Without a manager the menu item does nothing; the same holds for the three below.
    if (const auto manager = chartManager())
        PeakMarkers::markHighestPeak(*manager->traceDataSource());
}

void SpectrumAnalysisController::markNextPeakLeft()
{
    if (const auto manager = chartManager())
        PeakMarkers::markNextPeakLeft(*manager->traceDataSource());
}

void SpectrumAnalysisController::markNextPeakRight()
{
    if (const auto manager = chartManager())
        PeakMarkers::markNextPeakRight(*manager->traceDataSource());
}

void SpectrumAnalysisController::removeAllMarkers()
{
    if (const auto manager = chartManager())
        PeakMarkers::removeAllMarkers(*manager->traceDataSource());
}

CompareTracesWindowController* SpectrumAnalysisController::compareTracesWC() const
{
    return traceFiles_->compareTracesWC();
}
