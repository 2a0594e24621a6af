#include "monitoring/MonitoredModeController.h"

#include "modes/CustomDividerSplitView.h"
#include "modes/ModeParent.h"
#include "modes/Stepper.h"
#include "monitoring/MonitoredThreshold.h"
#include "platform/chartkit/ChartView.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dispatch/PostToMain.h"
#include "platform/dispatch/ThreadChecks.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QThread>
#include <QVBoxLayout>

MonitoredModeController::MonitoredModeController(
    const QString& name, const QString& editButtonTitle, Dialogs* dialogs, QWidget* parent)
    : QWidget(parent)
    , dialogs_(dialogs ? dialogs : &Dialogs::system())
{
    ASSERT_MAIN_THREAD();
    setObjectName(name);
    buildView(editButtonTitle);
}

MonitoredModeController::~MonitoredModeController() = default;

void MonitoredModeController::buildView(const QString& editButtonTitle)
{
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 32));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    setPalette(dark);
    setAutoFillBackground(true);

    auto* controls = new QWidget(this);
    controls->setObjectName(QStringLiteral("controlsView"));
    controls->setFixedWidth(270);
    auto* controlsLayout = new QVBoxLayout(controls);
    controlsLayout->setContentsMargins(10, 10, 10, 10);

    auto* thresholdBox = new QGroupBox(tr("Threshold (dBm)"), controls);
    auto* thresholdRow = new QHBoxLayout(thresholdBox);
    thresholdSlider_ = new QSlider(Qt::Horizontal, thresholdBox);
    thresholdSlider_->setObjectName(QStringLiteral("thresholdSlider"));
    thresholdSlider_->setRange(MonitoredThreshold::kMinimum, MonitoredThreshold::kMaximum);
    thresholdStepper_ = new Stepper(thresholdBox);
    thresholdStepper_->setObjectName(QStringLiteral("thresholdStepper"));
    thresholdStepper_->setRange(MonitoredThreshold::kMinimum, MonitoredThreshold::kMaximum);
    thresholdTextField_ = new QLineEdit(thresholdBox);
    thresholdTextField_->setObjectName(QStringLiteral("thresholdTextField"));
    thresholdTextField_->setFixedWidth(52);
    thresholdRow->addWidget(thresholdSlider_, 1);
    thresholdRow->addWidget(thresholdStepper_);
    thresholdRow->addWidget(thresholdTextField_);
    controlsLayout->addWidget(thresholdBox);
    connect(thresholdSlider_, &QSlider::valueChanged, this, &MonitoredModeController::thresholdSliderChanged);
    connect(thresholdStepper_, &Stepper::clicked, this, &MonitoredModeController::thresholdStepperChanged);
    connect(
        thresholdTextField_, &QLineEdit::textEdited, this, &MonitoredModeController::controlTextDidChange);
    // The parent controller focuses the mode's view when it shows the mode.
    setFocusProxy(thresholdTextField_);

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
    controlsLayout->addWidget(new QLabel(tr("Scan progress"), controls));
    controlsLayout->addWidget(subscanProgressIndicator_);
    controlsLayout->addStretch(1);

    customDividerSplitView_ = new CustomDividerSplitView(Qt::Vertical, this);
    customDividerSplitView_->setObjectName(QStringLiteral("customDividerSplitView"));
    customDividerSplitView_->setChildrenCollapsible(false);
    firstColumnChartView_ = new chartkit::ChartView(customDividerSplitView_);
    firstColumnChartView_->setObjectName(QStringLiteral("firstColumnChartView"));
    firstHeatmapChartView_ = new chartkit::ChartView(customDividerSplitView_);
    firstHeatmapChartView_->setObjectName(QStringLiteral("firstHeatmapChartView"));
    customDividerSplitView_->addWidget(firstColumnChartView_);
    customDividerSplitView_->addWidget(firstHeatmapChartView_);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(controls);
    root->addWidget(customDividerSplitView_, 1);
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
    thresholdValue_ = value;
    {
        const QSignalBlocker blocker(thresholdSlider_);
        thresholdSlider_->setValue(static_cast<int>(value));
    }
    thresholdStepper_->setValue(static_cast<int>(value));
    thresholdTextField_->setText(QString::number(value));
    chartThreshold(value);
}

void MonitoredModeController::thresholdSliderChanged()
{
    ASSERT_MAIN_THREAD();
    setThresholdControls(thresholdSlider_->value());
}

void MonitoredModeController::thresholdStepperChanged(int value)
{
    ASSERT_MAIN_THREAD();
    setThresholdControls(value);
}

void MonitoredModeController::controlTextDidChange(const QString& text)
{
    ASSERT_MAIN_THREAD();
    if (const std::optional<std::int64_t> value = MonitoredThreshold::fromText(text))
        setThresholdControls(*value);
}

// ----- Start -----

void MonitoredModeController::prepareForScan()
{
    ASSERT_MAIN_THREAD();
    const Plan plan = planScan();
    if (plan.refusal) {
        dialogs_->showWarningSheet(
            window(), plan.refusal->message, plan.refusal->informativeText, enableStartButtonWhenDismissed());
        return;
    }
    startFrequencyHz_ = plan.startHz;
    stopFrequencyHz_ = plan.stopHz;
    rbwHz_ = plan.rbwHz;
    saveCurrentSettings();
    if (ModeParent* parent = ModeParent::of(this))
        parent->startDataCollection({ { ScanParameterKey::startFrequency, plan.startHz },
            { ScanParameterKey::stopFrequency, plan.stopHz }, { ScanParameterKey::rbw, plan.rbwHz } });
}

ScanParameters MonitoredModeController::getScanParameters()
{
    ASSERT_MAIN_THREAD();
    saveCurrentSettings();
    ScanParameters parameters;
    if (startFrequencyHz_)
        parameters[ScanParameterKey::startFrequency] = *startFrequencyHz_;
    if (stopFrequencyHz_)
        parameters[ScanParameterKey::stopFrequency] = *stopFrequencyHz_;
    if (rbwHz_)
        parameters[ScanParameterKey::rbw] = *rbwHz_;
    return parameters;
}

void MonitoredModeController::refreshSettings()
{
    ASSERT_MAIN_THREAD();
    setThresholdControls(storedThreshold());
}

void MonitoredModeController::saveCurrentSettings()
{
    ASSERT_MAIN_THREAD();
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
    editButton_->setEnabled(false);
}

void MonitoredModeController::scanStopped()
{
    ASSERT_MAIN_THREAD();
    resetProgressIndicator();
}

void MonitoredModeController::setRFEProperties(const RFEProperties& properties)
{
    if (QThread::currentThread() != thread()) {
        postToMain(this, [this, properties] { setRFEProperties(properties); });
        return;
    }
    rfeProperties_ = properties;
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
    if (result == 1 && !hasList)
        return;
    if (result == 1 && rejected)
        dialogs_->runWarningAlert(window(), rejected->message, rejected->informativeText);
    thresholdTextField_->setFocus();
}
