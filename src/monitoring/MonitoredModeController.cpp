/*
 * Builds and drives the shared view of a monitored mode: a fixed-width column holding the
 * threshold, the alarm, the edit button and scan progress, beside a vertical splitter with a
 * column chart over a waterfall. Starting a scan goes through planScan, which either refuses with
 * a message or gives a start, a stop and an RBW; these are set and then handed to startCollecting.
 * The threshold flows from its control through setThresholdControls into the remembered value and
 * the charts. The edit button opens the list editor, and editorDismissed sends focus back to the
 * threshold field.
 */
#include "monitoring/MonitoredModeController.h"

#include "modes/CustomDividerSplitView.h"
#include "modes/ChartManager.h"
#include "modes/ThresholdControl.h"
#include "monitoring/MonitoredAlarm.h"
#include "platform/chartkit/ChartView.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dispatch/ThreadChecks.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

MonitoredModeController::MonitoredModeController(const QString& name, const QString& editButtonTitle,
    std::function<bool()> storedAlarm, std::function<void(bool)> storeAlarm, Dialogs* dialogs, QWidget* parent)
    : ModeController(name, dialogs, parent)
{
    buildView(editButtonTitle, std::move(storedAlarm), std::move(storeAlarm));
}

MonitoredModeController::~MonitoredModeController() = default;

void MonitoredModeController::buildView(
    const QString& editButtonTitle, std::function<bool()> storedAlarm, std::function<void(bool)> storeAlarm)
{
    useDarkPalette();

    auto* controls = new QWidget(this);
    controls->setObjectName(QStringLiteral("controlsView"));
    controls->setFixedWidth(270);
    auto* controlsLayout = new QVBoxLayout(controls);
    controlsLayout->setContentsMargins(10, 10, 10, 10);

    auto* thresholdBox = new QGroupBox(tr("Threshold (dBm)"), controls);
    auto* thresholdRow = new QHBoxLayout(thresholdBox);
    threshold_ = ThresholdControl::threshold(thresholdBox);
    thresholdRow->addWidget(threshold_);
    controlsLayout->addWidget(thresholdBox);
    alarm_ = new MonitoredAlarm(std::move(storedAlarm), std::move(storeAlarm), controls);
    controlsLayout->addWidget(alarm_->checkBox());
    // Every value the user picks goes through setThresholdControls, which keeps the field, the
    // remembered value and the charts in step.
    connect(threshold_, &ThresholdControl::valueChosen, this, &MonitoredModeController::setThresholdControls);

    editButton_ = new QPushButton(editButtonTitle, controls);
    editButton_->setObjectName(QStringLiteral("editButton"));
    // A light button on the dark column: its title dark, and grey while a scan runs.
    QPalette buttonText = editButton_->palette();
    buttonText.setColor(QPalette::Active, QPalette::ButtonText, Qt::black);
    buttonText.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::black);
    buttonText.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    editButton_->setPalette(buttonText);
    connect(editButton_, &QPushButton::clicked, this, &MonitoredModeController::editButtonClicked);
    controlsLayout->addWidget(editButton_);

    subscanProgressIndicator_ = new QProgressBar(controls);
    subscanProgressIndicator_->setObjectName(QStringLiteral("subscanProgressIndicator"));
    subscanProgressIndicator_->setTextVisible(false);
    subscanProgressIndicator_->setValue(0);
    auto* progressLabel = new QLabel(tr("Scan progress"), controls);
    // The bar shows no text of its own, so it takes the label's wording as its accessible name.
    subscanProgressIndicator_->setAccessibleName(progressLabel->text());
    controlsLayout->addWidget(progressLabel);
    controlsLayout->addWidget(subscanProgressIndicator_);
    controlsLayout->addStretch(1);

    customDividerSplitView_ = new CustomDividerSplitView(Qt::Vertical, this);
    customDividerSplitView_->setObjectName(QStringLiteral("customDividerSplitView"));
    // Dragging the divider cannot shrink either chart to nothing.
    customDividerSplitView_->setChildrenCollapsible(false);
    customDividerSplitView_->setAccessibleName(tr("Monitored charts"));
    firstColumnChartView_ = new chartkit::ChartView(customDividerSplitView_);
    firstColumnChartView_->setObjectName(QStringLiteral("firstColumnChartView"));
    firstHeatmapChartView_ = new chartkit::ChartView(customDividerSplitView_);
    firstHeatmapChartView_->setObjectName(QStringLiteral("firstHeatmapChartView"));
    // Named as the mode's report names its copies.
    firstColumnChartView_->setAccessibleName(tr("Bar Chart"));
    firstHeatmapChartView_->setAccessibleName(tr("Waterfall"));
    customDividerSplitView_->addWidget(firstColumnChartView_);
    customDividerSplitView_->addWidget(firstHeatmapChartView_);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(controls);
    // The last alarm, when the desktop took none, shows under the charts.
    auto* charts = new QVBoxLayout;
    charts->setContentsMargins(0, 0, 0, 0);
    charts->addWidget(customDividerSplitView_, 1);
    charts->addWidget(alarm_->lastAlarmLabel());
    // Stretch 1 gives the charts every pixel that the 270-pixel control column leaves.
    root->addLayout(charts, 1);
}

void MonitoredModeController::focusInEvent(QFocusEvent* event)
{
    // The parent controller focuses the mode's view when it shows the mode; the threshold field
    // takes it. Not as the view's focus proxy: Tab into the view would then go straight to the
    // field, past the slider before it, and never reach the slider.
    threshold_->field()->setFocus(event->reason());
}

void MonitoredModeController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The divider starts between the two charts at half the height; later the user's place stays.
    if (isFirstAppearance_) {
        isFirstAppearance_ = false;
        customDividerSplitView_->setSizes({ 1, 1 });
    }
}

// ----- Threshold -----

void MonitoredModeController::setThresholdControls(std::int64_t value)
{
    ASSERT_MAIN_THREAD();
    // thresholdValue_ is first set here; until then saveCurrentSettings stores nothing.
    thresholdValue_ = value;
    threshold_->showValue(value);
    chartThreshold(value);
}

QSlider* MonitoredModeController::thresholdSlider() const
{
    return threshold_->slider();
}

Stepper* MonitoredModeController::thresholdStepper() const
{
    return threshold_->stepper();
}

QLineEdit* MonitoredModeController::thresholdTextField() const
{
    return threshold_->field();
}

// ----- Start -----

void MonitoredModeController::prepareForScan()
{
    ASSERT_MAIN_THREAD();
    const Plan plan = planScan();
    // The alarm restarts even when the plan is then refused.
    alarm_->restart();
    if (plan.refusal) {
        refuseStart(plan.refusal->message, plan.refusal->informativeText);
        // On refusal the start, stop and RBW keep their previous values and no collection starts.
        return;
    }
    setStartFrequencyHz(plan.startHz);
    setStopFrequencyHz(plan.stopHz);
    setRbwHz(plan.rbwHz);
    startCollecting(plan.startHz, plan.stopHz, plan.rbwHz);
}

void MonitoredModeController::refreshSettings()
{
    ASSERT_MAIN_THREAD();
    // The stored threshold takes the same path as a user's choice, so the field, the charts and
    // the remembered value agree.
    setThresholdControls(storedThreshold());
    alarm_->refreshSettings();
}

void MonitoredModeController::saveCurrentSettings()
{
    ASSERT_MAIN_THREAD();
    // Only a threshold the controls have shown is stored; before the first refresh or choice,
    // nothing is written.
    if (thresholdValue_)
        storeThreshold(*thresholdValue_);
}

void MonitoredModeController::enableScanControls()
{
    ASSERT_MAIN_THREAD();
    editButton_->setEnabled(true);
}

void MonitoredModeController::disableScanControls()
{
    ASSERT_MAIN_THREAD();
    // Only the edit button follows the scan state here, so the list cannot be edited while a scan
    // runs.
    editButton_->setEnabled(false);
}

void MonitoredModeController::scanStopped()
{
    ASSERT_MAIN_THREAD();
    // The chart manager may already be gone, and then there is no indicator to reset.
    if (const std::shared_ptr<ChartManager> manager = sharedChartManager())
        manager->resetProgressIndicator();
}

void MonitoredModeController::limitsArrived()
{
    // The arrival of the limits is what enables the start button here.
    enableStartButton();
}

// ----- List editor -----

void MonitoredModeController::editButtonClicked()
{
    ASSERT_MAIN_THREAD();
    openEditor();
}

void MonitoredModeController::editorDismissed(
    std::int64_t result, bool hasList, const std::optional<MonitoredAlert>& rejected)
{
    ASSERT_MAIN_THREAD();
    // result 1 is Save and 0 is Cancel, as the editors report them; a Save that left no list
    // returns at once, with no warning and no focus change.
    if (result == 1 && !hasList)
        return;
    // Items that Save switched off are shown in a warning on this window before focus goes back.
    if (result == 1 && rejected)
        dialogs().runWarningAlert(window(), rejected->message, rejected->informativeText);
    // Focus returns to the threshold field after a Cancel or after a Save that has a list.
    threshold_->field()->setFocus();
}
