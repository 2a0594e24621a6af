#include "spectrum/SpectrumAnalysisController.h"

#include "device/ScanProperties.h"
#include "modes/CustomDividerSplitView.h"
#include "modes/MainWindowControls.h"
#include "modes/ModeParent.h"
#include "modes/ReportWindowFactory.h"
#include "modes/Stepper.h"
#include "platform/chartkit/ChartView.h"
#include "platform/dispatch/PostToMain.h"
#include "settings/CSVReaderWriter.h"
#include "settings/ConsoleOutput.h"
#include "settings/MHzText.h"
#include "settings/UserDefaultsManager.h"
#include "spectrum/CompareTracesWindowController.h"
#include "spectrum/DefaultStartStop.h"
#include "spectrum/SAChartManager.h"
#include "spectrum/SpectrumDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

const QString SpectrumAnalysisController::rbwTooLargeMessage = QStringLiteral("RBW is too large for span");
const QString SpectrumAnalysisController::invalidRangeMessage = QStringLiteral("Invalid Frequencies or Span");
const QString SpectrumAnalysisController::invalidRangeInformativeText = QStringLiteral(
    "The start and stop frequencies or span are incompatible with the current radio module.");
const QString SpectrumAnalysisController::noTraceMessage = QStringLiteral("No Spectrum Trace");
const QString SpectrumAnalysisController::noTraceInformativeText
    = QStringLiteral("Export requires a complete trace.");
const QString SpectrumAnalysisController::exportFailedMessage = QStringLiteral("Export Failed");
const QString SpectrumAnalysisController::invalidReferenceMessage = QStringLiteral("Invalid Reference Trace");
const QString SpectrumAnalysisController::invalidReferenceInformativeText
    = QStringLiteral("The selected CSV file is not a valid reference trace.");
const QString SpectrumAnalysisController::invalidReferenceRangeInformativeText = QStringLiteral(
    "The reference trace's frequencies or span are incompatible with the current radio module.");
const QString SpectrumAnalysisController::invalidTraceMessage = QStringLiteral("Invalid Trace");
const QString SpectrumAnalysisController::invalidFirstTraceInformativeText
    = QStringLiteral("The first CSV file is not a valid spectrum trace.");
const QString SpectrumAnalysisController::invalidSecondTraceInformativeText
    = QStringLiteral("The second CSV file is not a valid spectrum trace.");
const QString SpectrumAnalysisController::unusableComparisonRangeInformativeText
    = QStringLiteral("The two CSV files do not span a usable frequency range.");

namespace {

constexpr std::int64_t kThresholdMinimum = -120;
constexpr std::int64_t kThresholdMaximum = 0;
constexpr std::int64_t kVerticalScaleMinimum = -80;
constexpr std::int64_t kVerticalScaleMaximum = 0;
// Below this span the idle plan of 112 points would have no step between its points.
constexpr std::uint64_t kNarrowestChartedSpanHz = SpectrumAnalysisController::kIdlePointsPerSubscan;

struct RbwChoice {
    const char* title;
    std::uint64_t hz;
};
// In the order in which the titles are set and the sender is matched.
constexpr std::array<RbwChoice, 7> kRbwChoices { { { "Default", 0 }, { "1000 KHz", 1'000'000 },
    { "500 KHz", 500'000 }, { "250 KHz", 250'000 }, { "100 KHz", 100'000 }, { "50 KHz", 50'000 },
    { "25 KHz", 25'000 } } };

struct Preset {
    int index;
    std::uint64_t startHz;
    std::uint64_t stopHz;
    const char* title;
};
constexpr std::array<Preset, 7> kPresets { {
    { 1, 2'401'000'000, 2'495'000'000, "Wi-Fi 2.4 GHz" },
    { 2, 5'150'000'000, 5'270'000'000, "Wi-Fi 5 GHz" },
    { 3, 470'000'000, 600'000'000, "UHF TV" },
    { 4, 88'000'000, 107'000'000, "FM Broadcast" },
    { 5, 430'000'000, 440'000'000, "ISM 433 MHz" },
    { 6, 860'000'000, 870'000'000, "ISM 868 MHz" },
    { 7, 910'000'000, 920'000'000, "ISM 915 MHz" },
} };

} // namespace

SpectrumAnalysisController::SpectrumAnalysisController(SpectrumDialogs* dialogs, QWidget* parent)
    : QWidget(parent)
    , dialogs_(dialogs ? dialogs : &SpectrumDialogs::system())
    , defaultStartStopPath_(DefaultStartStop::bundledPath)
{
    setObjectName(QStringLiteral("SpectrumAnalysisController"));
    buildView();
    viewDidLoad();
}

SpectrumAnalysisController::~SpectrumAnalysisController()
{
    // The data sources' queued control changes finish before the views they draw into go.
    setChartManager(nullptr);
}

// ----- View -----

void SpectrumAnalysisController::buildView()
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

    // Range.
    auto* rangeBox = new QGroupBox(tr("Frequency (MHz)"), controls);
    auto* rangeLayout = new QFormLayout(rangeBox);
    startFreqTextField_ = new QLineEdit(rangeBox);
    startFreqTextField_->setObjectName(QStringLiteral("startFreqTextField"));
    stopFreqTextField_ = new QLineEdit(rangeBox);
    stopFreqTextField_->setObjectName(QStringLiteral("stopFreqTextField"));
    rangeLayout->addRow(tr("Start"), startFreqTextField_);
    rangeLayout->addRow(tr("Stop"), stopFreqTextField_);
    presetPopUpButton_ = new QComboBox(rangeBox);
    presetPopUpButton_->setObjectName(QStringLiteral("presetPopUpButton"));
    presetPopUpButton_->addItem(tr("Presets"));
    for (const Preset& preset : kPresets)
        presetPopUpButton_->addItem(tr(preset.title));
    rangeLayout->addRow(tr("Preset"), presetPopUpButton_);
    connect(presetPopUpButton_, &QComboBox::activated, this, &SpectrumAnalysisController::presetItemClicked);
    QPalette popUp = presetPopUpButton_->palette();
    popUp.setColor(QPalette::ButtonText, Qt::black);
    presetPopUpButton_->setPalette(popUp);
    rfeFrequencyRangeTextField_ = new QLabel(rangeBox);
    rfeFrequencyRangeTextField_->setObjectName(QStringLiteral("rfeFrequencyRangeTextField"));
    rfeSpanRangeTextField_ = new QLabel(rangeBox);
    rfeSpanRangeTextField_->setObjectName(QStringLiteral("rfeSpanRangeTextField"));
    for (QLabel* label : { rfeFrequencyRangeTextField_, rfeSpanRangeTextField_ }) {
        label->setWordWrap(true);
        rangeLayout->addRow(label);
    }
    controlsLayout->addWidget(rangeBox);

    // Resolution bandwidth.
    auto* rbwBox = new QGroupBox(tr("Resolution Bandwidth"), controls);
    auto* rbwLayout = new QGridLayout(rbwBox);
    rbwGroup_ = new QButtonGroup(this);
    rbwGroup_->setExclusive(true);
    auto makeRadio = [&](const char* name) {
        auto* button = new QRadioButton(rbwBox);
        button->setObjectName(QString::fromLatin1(name));
        rbwGroup_->addButton(button);
        return button;
    };
    defaultRadioButton_ = makeRadio("defaultRadioButton");
    _1000KHzRadioButton_ = makeRadio("_1000KHzRadioButton");
    _500KHzRadioButton_ = makeRadio("_500KHzRadioButton");
    _250KHzRadioButton_ = makeRadio("_250KHzRadioButton");
    _100KHzRadioButton_ = makeRadio("_100KHzRadioButton");
    _50KHzRadioButton_ = makeRadio("_50KHzRadioButton");
    _25KHzRadioButton_ = makeRadio("_25KHzRadioButton");
    const std::array<QRadioButton*, 7> radios = rbwRadioButtons();
    rbwLayout->addWidget(radios[0], 0, 0, 1, 2);
    for (std::size_t i = 1; i < radios.size(); ++i)
        rbwLayout->addWidget(radios[i], 1 + static_cast<int>((i - 1) / 2), static_cast<int>((i - 1) % 2));
    connect(rbwGroup_, &QButtonGroup::buttonClicked, this, &SpectrumAnalysisController::radioButtonClicked);
    controlsLayout->addWidget(rbwBox);

    // Threshold and vertical scale: slider, stepper and field each.
    auto amplitudeRow = [&](QGroupBox* box, QSlider*& slider, Stepper*& stepper, QLineEdit*& field,
                            std::int64_t minimum, std::int64_t maximum, const QString& prefix) {
        auto* layout = new QHBoxLayout;
        slider = new QSlider(Qt::Horizontal, box);
        slider->setObjectName(prefix + QStringLiteral("Slider"));
        slider->setRange(static_cast<int>(minimum), static_cast<int>(maximum));
        stepper = new Stepper(box);
        stepper->setObjectName(prefix + QStringLiteral("Stepper"));
        stepper->setRange(static_cast<int>(minimum), static_cast<int>(maximum));
        field = new QLineEdit(box);
        field->setObjectName(prefix + QStringLiteral("TextField"));
        field->setFixedWidth(52);
        layout->addWidget(slider, 1);
        layout->addWidget(stepper);
        layout->addWidget(field);
        return layout;
    };
    auto* thresholdBox = new QGroupBox(tr("Threshold (dBm)"), controls);
    auto* thresholdLayout = new QVBoxLayout(thresholdBox);
    thresholdLayout->addLayout(amplitudeRow(thresholdBox, thresholdSlider_, thresholdStepper_,
        thresholdTextField_, kThresholdMinimum, kThresholdMaximum, QStringLiteral("threshold")));
    controlsLayout->addWidget(thresholdBox);
    connect(
        thresholdSlider_, &QSlider::valueChanged, this, &SpectrumAnalysisController::thresholdSliderChanged);
    connect(thresholdStepper_, &Stepper::clicked, this, &SpectrumAnalysisController::thresholdStepperClicked);

    auto* scaleBox = new QGroupBox(tr("Vertical Scale (dBm)"), controls);
    auto* scaleLayout = new QVBoxLayout(scaleBox);
    scaleLayout->addLayout(
        amplitudeRow(scaleBox, verticalScaleSlider_, verticalScaleStepper_, verticalScaleTextField_,
            kVerticalScaleMinimum, kVerticalScaleMaximum, QStringLiteral("verticalScale")));
    autoScaleCheckBox_ = new QCheckBox(scaleBox);
    autoScaleCheckBox_->setObjectName(QStringLiteral("autoScaleCheckBox"));
    scaleLayout->addWidget(autoScaleCheckBox_);
    controlsLayout->addWidget(scaleBox);
    connect(verticalScaleSlider_, &QSlider::valueChanged, this,
        &SpectrumAnalysisController::verticalScaleSliderChanged);
    connect(verticalScaleStepper_, &Stepper::clicked, this,
        &SpectrumAnalysisController::verticalScaleStepperClicked);
    connect(
        autoScaleCheckBox_, &QCheckBox::clicked, this, &SpectrumAnalysisController::autoScaleCheckBoxClicked);

    // Scan progress and the cursor's read-out.
    subscanProgressIndicator_ = new QProgressBar(controls);
    subscanProgressIndicator_->setObjectName(QStringLiteral("subscanProgressIndicator"));
    subscanProgressIndicator_->setTextVisible(false);
    subscanProgressIndicator_->setValue(0);
    controlsLayout->addWidget(new QLabel(tr("Scan progress"), controls));
    controlsLayout->addWidget(subscanProgressIndicator_);
    traceCoordinatesTextField_ = new QLineEdit(controls);
    traceCoordinatesTextField_->setObjectName(QStringLiteral("traceCoordinatesTextField"));
    traceCoordinatesTextField_->setReadOnly(true);
    traceCoordinatesTextField_->setFrame(false);
    traceCoordinatesTextField_->setFocusPolicy(Qt::NoFocus);
    QPalette readOut = traceCoordinatesTextField_->palette();
    readOut.setColor(QPalette::Base, QColor(30, 30, 32));
    traceCoordinatesTextField_->setPalette(readOut);
    controlsLayout->addWidget(traceCoordinatesTextField_);
    controlsLayout->addStretch(1);

    // Charts: the trace above, the others in tabs below.
    customDividerSplitView_ = new CustomDividerSplitView(Qt::Vertical, this);
    customDividerSplitView_->setObjectName(QStringLiteral("customDividerSplitView"));
    customDividerSplitView_->setChildrenCollapsible(false);
    topChartsView_ = new QWidget(customDividerSplitView_);
    topChartsView_->setObjectName(QStringLiteral("topChartsView"));
    auto* topLayout = new QVBoxLayout(topChartsView_);
    topLayout->setContentsMargins(0, 0, 0, 0);
    traceChartView_ = new chartkit::ChartView(topChartsView_);
    traceChartView_->setObjectName(QStringLiteral("traceChartView"));
    topLayout->addWidget(traceChartView_);
    bottomChartsView_ = new QWidget(customDividerSplitView_);
    bottomChartsView_->setObjectName(QStringLiteral("bottomChartsView"));
    auto* bottomLayout = new QVBoxLayout(bottomChartsView_);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomChartsTabView_ = new QTabWidget(bottomChartsView_);
    bottomChartsTabView_->setObjectName(QStringLiteral("bottomChartsTabView"));
    bottomLayout->addWidget(bottomChartsTabView_);
    // The tabs are drawn light whatever the view's dark colours.
    QPalette tabs = bottomChartsTabView_->tabBar()->palette();
    tabs.setColor(QPalette::WindowText, Qt::black);
    tabs.setColor(QPalette::ButtonText, Qt::black);
    bottomChartsTabView_->tabBar()->setPalette(tabs);
    auto makeChart = [&](const char* name, const QString& title) {
        auto* view = new chartkit::ChartView(bottomChartsTabView_);
        view->setObjectName(QString::fromLatin1(name));
        bottomChartsTabView_->addTab(view, title);
        return view;
    };
    waterfallChartView_ = makeChart("waterfallChartView", tr("Waterfall"));
    densityChartView_ = makeChart("densityChartView", tr("Density"));
    deltaChartView_ = makeChart("deltaChartView", tr("Delta"));
    thresholdChartView_ = makeChart("thresholdChartView", tr("Threshold"));
    customDividerSplitView_->addWidget(topChartsView_);
    customDividerSplitView_->addWidget(bottomChartsView_);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(controls);
    root->addWidget(customDividerSplitView_, 1);
}

void SpectrumAnalysisController::viewDidLoad()
{
    setNextKeyViews();
    setTextFieldDelegates();
    setChartResizingMasks();
    setRBWRadioButtonTextColor(Qt::white);
    setScalingControls();
    UserDefaultsManager& settings = UserDefaultsManager::sharedInstance();
    setStartStopFrequencies(settings.saStartFrequencyHz(), settings.saStopFrequencyHz());
    // A stored resolution bandwidth comes back only through a profile load.
    setRBWRadioButtons(0);
    setThresholdControls(settings.saThresholdValue(), settings.saShowThreshold());
    setPopupControl();
    loadCharts();
}

void SpectrumAnalysisController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    viewDidAppear();
}

void SpectrumAnalysisController::viewDidAppear()
{
    if (!isFirstAppearance_)
        return;
    isFirstAppearance_ = false;
    const int total = customDividerSplitView_->height();
    customDividerSplitView_->setSizes(
        { kFirstDividerPosition, std::max(total - kFirstDividerPosition, kFirstDividerPosition) });
}

bool SpectrumAnalysisController::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The parent controller places the view after building it: it learns the range then.
    if (event->type() == QEvent::ParentChange) {
        if (ModeParent* parent = ModeParent::of(this)) {
            parent->setCurrentSALogStartHz(startFrequencyHz_);
            parent->setCurrentSALogStopHz(stopFrequencyHz_);
        }
    }
    return handled;
}

void SpectrumAnalysisController::setNextKeyViews()
{
    setTabOrder(startFreqTextField_, stopFreqTextField_);
    setTabOrder(stopFreqTextField_, thresholdTextField_);
    setTabOrder(thresholdTextField_, verticalScaleTextField_);
    // From the last field Tab returns to the first (focusNextPrevChild).
    setFocusProxy(startFreqTextField_);
}

std::array<QLineEdit*, 4> SpectrumAnalysisController::keyViewLoop() const
{
    return { startFreqTextField_, stopFreqTextField_, thresholdTextField_, verticalScaleTextField_ };
}

bool SpectrumAnalysisController::focusNextPrevChild(bool next)
{
    const std::array<QLineEdit*, 4> loop = keyViewLoop();
    const auto current = std::find(loop.begin(), loop.end(), focusWidget());
    if (current == loop.end())
        return QWidget::focusNextPrevChild(next);
    const std::size_t at = static_cast<std::size_t>(current - loop.begin());
    for (std::size_t k = 1; k < loop.size(); ++k) {
        QLineEdit* candidate = loop[(at + (next ? k : loop.size() - k)) % loop.size()];
        if (candidate->isEnabled() && candidate->isVisibleTo(this)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            candidate->selectAll();
            return true;
        }
    }
    return true;
}

void SpectrumAnalysisController::setTextFieldDelegates()
{
    const std::array<std::pair<QLineEdit*, FieldTag>, 4> fields {
        { { startFreqTextField_, StartFrequencyTag }, { stopFreqTextField_, StopFrequencyTag },
            { thresholdTextField_, ThresholdTag }, { verticalScaleTextField_, VerticalScaleTag } }
    };
    for (const auto& [field, tag] : fields) {
        field->setProperty("tag", static_cast<int>(tag));
        connect(field, &QLineEdit::textEdited, this, [this, field = field] { controlTextDidChange(field); });
    }
}

void SpectrumAnalysisController::setChartResizingMasks()
{
    for (chartkit::ChartView* view :
        { traceChartView_, waterfallChartView_, densityChartView_, deltaChartView_, thresholdChartView_ })
        view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SpectrumAnalysisController::setRBWRadioButtonTextColor(const QColor& color)
{
    const std::array<QRadioButton*, 7> radios = rbwRadioButtons();
    for (std::size_t i = 0; i < radios.size(); ++i) {
        radios[i]->setText(QString::fromLatin1(kRbwChoices[i].title));
        QPalette p = radios[i]->palette();
        p.setColor(QPalette::WindowText, color);
        p.setColor(QPalette::ButtonText, color);
        radios[i]->setPalette(p);
    }
}

std::array<QRadioButton*, 7> SpectrumAnalysisController::rbwRadioButtons() const
{
    return { defaultRadioButton_, _1000KHzRadioButton_, _500KHzRadioButton_, _250KHzRadioButton_,
        _100KHzRadioButton_, _50KHzRadioButton_, _25KHzRadioButton_ };
}

// ----- Validation -----

bool SpectrumAnalysisController::isFrequencyValid(std::uint64_t hz) const
{
    return rfeProperties_ && rfeProperties_->minimumFrequencyHz <= hz
        && hz <= rfeProperties_->maximumFrequencyHz;
}

bool SpectrumAnalysisController::isStartStopValid(std::uint64_t startHz, std::uint64_t stopHz) const
{
    if (!rfeProperties_ || !(startHz < stopHz) || !isFrequencyValid(startHz) || !isFrequencyValid(stopHz))
        return false;
    const std::uint64_t span = stopHz - startHz;
    return rfeProperties_->minimumSpanHz <= span && span <= rfeProperties_->maximumSpanHz;
}

bool SpectrumAnalysisController::areTextFieldInputsValid() const
{
    const std::optional<std::uint64_t> start = MHzText::frequencyFromText(startFreqTextField_->text());
    const std::optional<std::uint64_t> stop = MHzText::frequencyFromText(stopFreqTextField_->text());
    return start && stop && isStartStopValid(*start, *stop);
}

// ----- Range -----

void SpectrumAnalysisController::setStartFrequencyHz(std::optional<std::uint64_t> hz)
{
    startFrequencyHz_ = hz;
    startFrequencyDidChange();
}

void SpectrumAnalysisController::setStopFrequencyHz(std::optional<std::uint64_t> hz)
{
    stopFrequencyHz_ = hz;
    stopFrequencyDidChange();
}

void SpectrumAnalysisController::startFrequencyDidChange()
{
    if (ModeParent* parent = ModeParent::of(this))
        parent->setCurrentSALogStartHz(startFrequencyHz_);
    rangeDidChange();
}

void SpectrumAnalysisController::stopFrequencyDidChange()
{
    if (ModeParent* parent = ModeParent::of(this))
        parent->setCurrentSALogStopHz(stopFrequencyHz_);
    rangeDidChange();
}

void SpectrumAnalysisController::rangeDidChange()
{
    const std::shared_ptr<SAChartManager> manager = chartManager();
    if (!manager || !startFrequencyHz_ || !stopFrequencyHz_ || !(*startFrequencyHz_ < *stopFrequencyHz_))
        return;
    const std::uint64_t start = *startFrequencyHz_;
    const std::uint64_t stop = *stopFrequencyHz_;
    if (stop - start >= kNarrowestChartedSpanHz)
        manager->prepareChartsForNewScan(
            std::make_shared<ScanProperties>(start, stop, stop - start, kIdlePointsPerSubscan, 1));
    const auto preset = presetDictionary_.find(presetPopUpButton_->currentIndex());
    if (preset != presetDictionary_.end() && (preset->second.first != start || preset->second.second != stop))
        selectPreset(0);
}

void SpectrumAnalysisController::showRange()
{
    if (startFrequencyHz_)
        startFreqTextField_->setText(MHzText::frequencyText(*startFrequencyHz_));
    if (stopFrequencyHz_)
        stopFreqTextField_->setText(MHzText::frequencyText(*stopFrequencyHz_));
}

void SpectrumAnalysisController::setStartStopFrequencies(std::uint64_t startHz, std::uint64_t stopHz)
{
    setStartFrequencyHz(startHz);
    setStopFrequencyHz(stopHz);
    showRange();
    if (ModeParent* parent = ModeParent::of(this)) {
        parent->setCurrentSALogStartHz(startHz);
        parent->setCurrentSALogStopHz(stopHz);
    }
}

void SpectrumAnalysisController::controlTextDidChange(QObject* object)
{
    auto* field = qobject_cast<QLineEdit*>(object);
    if (!field)
        return;
    const QVariant tag = field->property("tag");
    if (!tag.isValid())
        return;
    switch (tag.toInt()) {
    case StartFrequencyTag:
    case StopFrequencyTag:
        if (areTextFieldInputsValid()) {
            enableStartButton();
            setStartFrequencyHz(MHzText::frequencyFromText(startFreqTextField_->text()));
            setStopFrequencyHz(MHzText::frequencyFromText(stopFreqTextField_->text()));
        } else {
            disableStartButton();
            selectPreset(0);
        }
        break;
    case ThresholdTag:
        if (const std::optional<double> value = MHzText::numberFromText(field->text());
            value && *value >= kThresholdMinimum && *value <= kThresholdMaximum)
            setThresholdValue(static_cast<std::int64_t>(std::trunc(*value)));
        break;
    case VerticalScaleTag:
        if (const std::optional<double> value = MHzText::numberFromText(field->text());
            value && *value >= kVerticalScaleMinimum && *value <= kVerticalScaleMaximum)
            setVerticalScaleValue(static_cast<std::int64_t>(std::trunc(*value)));
        break;
    default:
        break;
    }
}

// ----- Resolution bandwidth -----

void SpectrumAnalysisController::setRBWRadioButtons(std::uint64_t rbwHz)
{
    const std::array<QRadioButton*, 7> radios = rbwRadioButtons();
    for (std::size_t i = 0; i < radios.size(); ++i) {
        if (kRbwChoices[i].hz == rbwHz) {
            radios[i]->setChecked(true);
            rbwHz_ = rbwHz;
            return;
        }
    }
    defaultRadioButton_->setChecked(true);
    rbwHz_ = 0;
}

void SpectrumAnalysisController::radioButtonClicked(QAbstractButton* sender)
{
    const std::array<QRadioButton*, 7> radios = rbwRadioButtons();
    for (std::size_t i = 0; i < radios.size(); ++i) {
        if (radios[i] == sender) {
            rbwHz_ = kRbwChoices[i].hz;
            return;
        }
    }
    rbwHz_ = 0;
}

// ----- Presets -----

void SpectrumAnalysisController::selectPreset(int index)
{
    const QSignalBlocker blocker(presetPopUpButton_);
    presetPopUpButton_->setCurrentIndex(index);
}

void SpectrumAnalysisController::setPopupControl()
{
    selectPreset(0);
    for (const Preset& preset : kPresets)
        presetDictionary_[preset.index] = { preset.startHz, preset.stopHz };
    if (!rfeProperties_)
        return;
    auto* model = qobject_cast<QStandardItemModel*>(presetPopUpButton_->model());
    if (!model)
        return;
    for (int index = 1; index < presetPopUpButton_->count(); ++index) {
        const auto preset = presetDictionary_.find(index);
        if (preset == presetDictionary_.end())
            continue;
        if (QStandardItem* item = model->item(index))
            item->setEnabled(isStartStopValid(preset->second.first, preset->second.second));
    }
}

void SpectrumAnalysisController::presetItemClicked(int index)
{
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
    selectPreset(index);
}

// ----- Threshold and vertical scale -----

void SpectrumAnalysisController::setThresholdValue(std::int64_t value)
{
    thresholdValue_ = value;
    {
        const QSignalBlocker sliderBlocker(thresholdSlider_);
        thresholdSlider_->setValue(static_cast<int>(value));
    }
    thresholdStepper_->setValue(static_cast<int>(value));
    thresholdTextField_->setText(QString::number(value));
    if (const std::shared_ptr<SAChartManager> manager = chartManager())
        manager->updateThreshold(value);
}

void SpectrumAnalysisController::setThresholdControls(std::int64_t threshold, bool showThreshold)
{
    setThresholdValue(threshold);
    showThreshold_ = showThreshold;
}

void SpectrumAnalysisController::thresholdSliderChanged()
{
    setThresholdValue(thresholdSlider_->value());
}

void SpectrumAnalysisController::thresholdStepperClicked()
{
    setThresholdValue(thresholdStepper_->value());
}

void SpectrumAnalysisController::setVerticalScaleValue(std::int64_t value)
{
    verticalScaleValue_ = value;
    {
        const QSignalBlocker sliderBlocker(verticalScaleSlider_);
        verticalScaleSlider_->setValue(static_cast<int>(value));
    }
    verticalScaleStepper_->setValue(static_cast<int>(value));
    verticalScaleTextField_->setText(QString::number(value));
    if (const std::shared_ptr<SAChartManager> manager = chartManager())
        manager->updateChartScaling(value, isAutoscaling_);
}

void SpectrumAnalysisController::setIsAutoscaling(bool autoscaling)
{
    isAutoscaling_ = autoscaling;
    // The manual scale applies only while the axis does not follow the data.
    for (QWidget* control : std::initializer_list<QWidget*> {
             verticalScaleStepper_, verticalScaleSlider_, verticalScaleTextField_ })
        control->setEnabled(!autoscaling);
    if (const std::shared_ptr<SAChartManager> manager = chartManager())
        manager->updateChartScaling(verticalScaleValue_, isAutoscaling_);
}

void SpectrumAnalysisController::setScalingControls()
{
    autoScaleCheckBox_->setText(tr("Autoscale"));
    QPalette p = autoScaleCheckBox_->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::ButtonText, Qt::white);
    autoScaleCheckBox_->setPalette(p);
    autoScaleCheckBox_->setChecked(false);
    setIsAutoscaling(false);
    setVerticalScaleValue(0);
    for (QWidget* control : std::initializer_list<QWidget*> {
             verticalScaleSlider_, verticalScaleStepper_, verticalScaleTextField_ })
        control->setEnabled(true);
}

void SpectrumAnalysisController::autoScaleCheckBoxClicked()
{
    setIsAutoscaling(!isAutoscaling_);
}

void SpectrumAnalysisController::verticalScaleSliderChanged()
{
    setVerticalScaleValue(verticalScaleSlider_->value());
}

void SpectrumAnalysisController::verticalScaleStepperClicked()
{
    setVerticalScaleValue(verticalScaleStepper_->value());
}

// ----- Charts -----

std::shared_ptr<SAChartManager> SpectrumAnalysisController::chartManager() const
{
    std::lock_guard lock(chartManagerMutex_);
    return chartManager_;
}

void SpectrumAnalysisController::setChartManager(std::shared_ptr<SAChartManager> manager)
{
    std::shared_ptr<SAChartManager> previous;
    {
        std::lock_guard lock(chartManagerMutex_);
        previous = std::exchange(chartManager_, std::move(manager));
    }
    // `previous` goes here, on the main thread, unless a link queue still holds it (see loadCharts).
}

void SpectrumAnalysisController::loadCharts()
{
    // The old manager goes first, so that none of its queued changes lands after the new one has
    // taken the charts over.
    setChartManager(nullptr);
    // A link queue may hold the last reference; the manager is destroyed on the main thread anyway.
    auto* manager = new SAChartManager(startFrequencyHz_.value_or(0), stopFrequencyHz_.value_or(0),
        kInitialXValCount, traceChartView_, waterfallChartView_, densityChartView_, deltaChartView_,
        thresholdChartView_, thresholdValue_.value_or(0), verticalScaleValue_, isAutoscaling_,
        subscanProgressIndicator_, traceCoordinatesTextField_);
    setChartManager(std::shared_ptr<SAChartManager>(manager, [](SAChartManager* m) {
        if (QThread::currentThread() == qApp->thread())
            delete m;
        else
            postToMain(qApp, [m] { delete m; });
    }));
}

// ----- ChildViewController -----

void SpectrumAnalysisController::refuseStart(const QString& message, const QString& informativeText)
{
    dialogs_->showWarningSheet(window(), message, informativeText, [self = QPointer(this)] {
        if (!self)
            return;
        postToMain(self, [self] {
            if (MainWindowControls* window = MainWindowControls::of(self))
                window->startStopButton()->setEnabled(true);
        });
    });
}

void SpectrumAnalysisController::prepareForScan()
{
    const std::uint64_t start = startFrequencyHz_.value_or(0);
    const std::uint64_t stop = stopFrequencyHz_.value_or(0);
    // Without limits, points per scan or a valid range there is no scan to plan.
    if (!rfeProperties_ || rfeProperties_->pointsPerScan <= 0 || !startFrequencyHz_ || !stopFrequencyHz_
        || !isStartStopValid(start, stop)) {
        refuseStart(invalidRangeMessage, invalidRangeInformativeText);
        return;
    }
    const std::uint64_t rbw = rbwHz_.value_or(0);
    if (rbw != 0) {
        const std::uint64_t spacing
            = (stop - start) / static_cast<std::uint64_t>(rfeProperties_->pointsPerScan);
        if (rbw >= spacing) {
            refuseStart(rbwTooLargeMessage, QString());
            return;
        }
    }
    saveCurrentSettings();
    if (ModeParent* parent = ModeParent::of(this))
        parent->startDataCollection({ { ScanParameterKey::startFrequency, start },
            { ScanParameterKey::stopFrequency, stop }, { ScanParameterKey::rbw, rbw } });
}

ScanParameters SpectrumAnalysisController::getScanParameters()
{
    saveCurrentSettings();
    return { { ScanParameterKey::startFrequency, startFrequencyHz_.value_or(0) },
        { ScanParameterKey::stopFrequency, stopFrequencyHz_.value_or(0) },
        { ScanParameterKey::rbw, rbwHz_.value_or(0) } };
}

void SpectrumAnalysisController::saveCurrentSettings()
{
    UserDefaultsManager& settings = UserDefaultsManager::sharedInstance();
    if (startFrequencyHz_)
        settings.setSaStartFrequencyHz(*startFrequencyHz_);
    if (stopFrequencyHz_)
        settings.setSaStopFrequencyHz(*stopFrequencyHz_);
    if (rbwHz_)
        settings.setSaRbwHz(*rbwHz_);
    if (thresholdValue_)
        settings.setSaThresholdValue(*thresholdValue_);
    if (showThreshold_)
        settings.setSaShowThreshold(*showThreshold_);
}

void SpectrumAnalysisController::refreshSettings()
{
    UserDefaultsManager& settings = UserDefaultsManager::sharedInstance();
    setStartStopFrequencies(settings.saStartFrequencyHz(), settings.saStopFrequencyHz());
    setRBWRadioButtons(settings.saRbwHz());
    setThresholdControls(settings.saThresholdValue(), settings.saShowThreshold());
}

void SpectrumAnalysisController::setAnalysisItemEnabled(const QString& title, bool enabled)
{
    if (QMenu* menu = MainWindowControls::analysisMenu(this)) {
        for (QAction* item : menu->actions()) {
            if (item->text() == title)
                item->setEnabled(enabled);
        }
    }
}

void SpectrumAnalysisController::enableScanControls()
{
    // A comparison replaces the charted plan, so it waits until no scan runs.
    setAnalysisItemEnabled(AnalysisMenuTitle::compareTraces, true);
    for (QWidget* control : std::initializer_list<QWidget*> { startFreqTextField_, stopFreqTextField_,
             defaultRadioButton_, _1000KHzRadioButton_, _500KHzRadioButton_, _250KHzRadioButton_,
             _100KHzRadioButton_, _50KHzRadioButton_, _25KHzRadioButton_, presetPopUpButton_ })
        control->setEnabled(true);
}

void SpectrumAnalysisController::disableScanControls()
{
    setAnalysisItemEnabled(AnalysisMenuTitle::compareTraces, false);
    for (QWidget* control : std::initializer_list<QWidget*> { startFreqTextField_, stopFreqTextField_,
             defaultRadioButton_, _1000KHzRadioButton_, _500KHzRadioButton_, _250KHzRadioButton_,
             _100KHzRadioButton_, _50KHzRadioButton_, _25KHzRadioButton_, presetPopUpButton_ })
        control->setEnabled(false);
}

void SpectrumAnalysisController::enableStartButton()
{
    if (MainWindowControls* window = MainWindowControls::of(this))
        window->enableStartStopButton();
}

void SpectrumAnalysisController::disableStartButton()
{
    if (MainWindowControls* window = MainWindowControls::of(this))
        window->disableStartStopButton();
}

void SpectrumAnalysisController::scanStopped()
{
    startFreqTextField_->setFocus();
    if (const std::shared_ptr<SAChartManager> manager = chartManager())
        manager->resetProgressIndicator();
}

// ----- SubscanDelegate -----

void SpectrumAnalysisController::setupCharts(std::uint64_t startHz, std::uint64_t stopHz,
    std::uint64_t subscanSizeHz, std::int64_t totalSubscans, std::int64_t pointsPerSubscan)
{
    if (const std::shared_ptr<SAChartManager> manager = chartManager())
        manager->prepareChartsForNewScan(std::make_shared<ScanProperties>(
            startHz, stopHz, subscanSizeHz, pointsPerSubscan, totalSubscans));
}

void SpectrumAnalysisController::processSubscan(std::shared_ptr<const Subscan> subscan)
{
    if (!subscan)
        return;
    if (const std::shared_ptr<SAChartManager> manager = chartManager())
        manager->chartSubscan(subscan);
}

void SpectrumAnalysisController::setRFEProperties(const RFEProperties& properties)
{
    if (QThread::currentThread() == thread())
        applyRFEProperties(properties);
    else
        postToMain(this, [this, properties] { applyRFEProperties(properties); });
}

void SpectrumAnalysisController::setRfePropertiesValue(const RFEProperties& properties)
{
    rfeProperties_ = properties;
    rfeFrequencyRangeTextField_->setText(QStringLiteral("Valid frequency range [%1, %2] MHz")
                                             .arg(MHzText::frequencyText(properties.minimumFrequencyHz),
                                                 MHzText::frequencyText(properties.maximumFrequencyHz)));
    rfeSpanRangeTextField_->setText(QStringLiteral("Valid frequency span [%1, %2] MHz")
                                        .arg(MHzText::frequencyText(properties.minimumSpanHz),
                                            MHzText::frequencyText(properties.maximumSpanHz)));
}

void SpectrumAnalysisController::applyRFEProperties(const RFEProperties& properties)
{
    setRfePropertiesValue(properties);
    postToMain(this, [this] {
        enableStartButton();
        setPopupControl();
    });
    if (startFrequencyHz_ && stopFrequencyHz_ && isStartStopValid(*startFrequencyHz_, *stopFrequencyHz_)) {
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
    setRBWRadioButtons(0);
    loadCharts();
}

// ----- Trace export, reference trace and comparison -----

namespace {

// A trace read from a file that can be charted: present, not empty, every frequency a frequency.
bool isUsableTrace(
    const std::optional<std::vector<double>>& frequencies, const std::optional<std::vector<int>>& amplitudes)
{
    if (!frequencies || !amplitudes || frequencies->empty())
        return false;
    return std::all_of(frequencies->begin(), frequencies->end(),
        [](double mhz) { return MHzText::hertzOfFileFrequency(mhz).has_value(); });
}

} // namespace

void SpectrumAnalysisController::showSheet(const QString& message, const QString& informativeText)
{
    dialogs_->showWarningSheet(window(), message, informativeText, {});
}

void SpectrumAnalysisController::createPDFReport()
{
    ModeParent* parent = ModeParent::of(this);
    if (ReportWindowFactory* reports = parent ? parent->reportWindowFactory() : nullptr)
        reports->openReportWindow(ModeKind::spectrumAnalysis, chartManager(), window());
}

void SpectrumAnalysisController::exportLastTrace()
{
    const std::shared_ptr<SAChartManager> manager = chartManager();
    std::optional<std::vector<double>> frequencies
        = manager ? manager->getScanFrequenciesMHz() : std::nullopt;
    std::optional<std::vector<int>> amplitudes = manager ? manager->getLastTrace() : std::nullopt;
    if (!frequencies || !amplitudes) {
        showSheet(noTraceMessage, noTraceInformativeText);
        return;
    }
    exportTrace(std::move(*amplitudes), std::move(*frequencies));
}

void SpectrumAnalysisController::exportMaxTrace()
{
    const std::shared_ptr<SAChartManager> manager = chartManager();
    std::optional<std::vector<double>> frequencies
        = manager ? manager->getScanFrequenciesMHz() : std::nullopt;
    std::optional<std::vector<int>> amplitudes = manager ? manager->getMaxTrace() : std::nullopt;
    if (!frequencies || !amplitudes) {
        showSheet(noTraceMessage, noTraceInformativeText);
        return;
    }
    exportTrace(std::move(*amplitudes), std::move(*frequencies));
}

void SpectrumAnalysisController::exportTrace(std::vector<int> amplitudes, std::vector<double> frequencies)
{
    dialogs_->chooseExportFile(window(),
        [self = QPointer(this), amplitudes = std::move(amplitudes), frequencies = std::move(frequencies)](
            std::optional<QString> path, ExportTraceFormat format) {
            if (!path) {
                ConsoleOutput::printLine(QStringLiteral("cancel button clicked"));
                return;
            }
            const FileResult written
                = CSVReaderWriter::sharedInstance().saveTraceToCSV(amplitudes, frequencies, *path, format);
            if (!written && self)
                self->showSheet(exportFailedMessage,
                    QStringLiteral("The trace could not be written to ") + *path + QLatin1Char('.'));
        });
}

void SpectrumAnalysisController::addReferenceTrace()
{
    // Whatever the user then chooses, the old reference and any comparison are gone.
    removeTraceComparison();
    removeReferenceTrace();
    dialogs_->chooseTraceFile(window(), [self = QPointer(this)](std::optional<QString> path) {
        if (!self || !path)
            return;
        CSVReaderWriter::sharedInstance().readFrequenciesAndAmplitudesFromCSV(
            *path,
            [self](
                std::optional<std::vector<double>> frequencies, std::optional<std::vector<int>> amplitudes) {
                if (self)
                    self->referenceTraceRead(frequencies, amplitudes);
            },
            self);
    });
}

void SpectrumAnalysisController::referenceTraceRead(
    const std::optional<std::vector<double>>& frequencies, const std::optional<std::vector<int>>& amplitudes)
{
    if (!isUsableTrace(frequencies, amplitudes)) {
        showSheet(invalidReferenceMessage, invalidReferenceInformativeText);
        return;
    }
    const std::uint64_t start = *MHzText::hertzOfFileFrequency(frequencies->front());
    const std::uint64_t stop = *MHzText::hertzOfFileFrequency(frequencies->back());
    if (!isStartStopValid(start, stop)) {
        showSheet(invalidRangeMessage, invalidReferenceRangeInformativeText);
        return;
    }
    setStartFrequencyHz(start);
    setStopFrequencyHz(stop);
    startFreqTextField_->setText(MHzText::megahertzText(frequencies->front()));
    stopFreqTextField_->setText(MHzText::megahertzText(frequencies->back()));
    if (const std::shared_ptr<SAChartManager> manager = chartManager())
        manager->addReferenceTrace(*frequencies, *amplitudes);
    showRemoveReferenceTraceMenuItem();
}

void SpectrumAnalysisController::showRemoveReferenceTraceMenuItem()
{
    hideRemoveReferenceTraceMenuItem();
    QMenu* menu = MainWindowControls::analysisMenu(this);
    if (!menu)
        return;
    auto* item = new QAction(AnalysisMenuTitle::removeReferenceTrace, this);
    connect(item, &QAction::triggered, this, &SpectrumAnalysisController::removeReferenceTrace);
    // Right after "Add Reference Trace...".
    const QList<QAction*> items = menu->actions();
    QAction* before = nullptr;
    for (qsizetype i = 0; i + 1 < items.size(); ++i) {
        if (items.at(i)->text() == AnalysisMenuTitle::addReferenceTrace)
            before = items.at(i + 1);
    }
    menu->insertAction(before, item);
    removeReferenceTraceItem_ = item;
}

void SpectrumAnalysisController::removeReferenceTrace()
{
    if (const std::shared_ptr<SAChartManager> manager = chartManager())
        manager->removeReferenceTrace();
    hideRemoveReferenceTraceMenuItem();
}

void SpectrumAnalysisController::hideRemoveReferenceTraceMenuItem()
{
    QMenu* menu = MainWindowControls::analysisMenu(this);
    if (menu) {
        for (QAction* item : menu->actions()) {
            if (item->text() == AnalysisMenuTitle::removeReferenceTrace)
                menu->removeAction(item);
        }
    }
    // The item may be the one whose trigger runs now.
    if (removeReferenceTraceItem_)
        removeReferenceTraceItem_->deleteLater();
    removeReferenceTraceItem_ = nullptr;
}

void SpectrumAnalysisController::removeTraceComparison()
{
    if (const std::shared_ptr<SAChartManager> manager = chartManager())
        manager->removeTracecomparison();
}

void SpectrumAnalysisController::compareTraces()
{
    removeReferenceTrace();
    removeTraceComparison();
    if (compareTracesWC_) {
        compareTracesWC_->setDelegate(nullptr);
        compareTracesWC_->close();
        compareTracesWC_->deleteLater();
    }
    compareTracesWC_ = new CompareTracesWindowController(dialogs_, this);
    compareTracesWC_->show();
    compareTracesWC_->setDelegate(this);
}

void SpectrumAnalysisController::traceURLs(
    const std::optional<QString>& trace1URL, const std::optional<QString>& trace2URL)
{
    if (!trace1URL || !trace2URL)
        return;
    const QString second = *trace2URL;
    CSVReaderWriter::sharedInstance().readFrequenciesAndAmplitudesFromCSV(
        *trace1URL,
        [this, second](
            std::optional<std::vector<double>> frequencies1, std::optional<std::vector<int>> amplitudes1) {
            if (!isUsableTrace(frequencies1, amplitudes1)) {
                showSheet(invalidTraceMessage, invalidFirstTraceInformativeText);
                return;
            }
            // The second file is read only once the first has proved usable.
            CSVReaderWriter::sharedInstance().readFrequenciesAndAmplitudesFromCSV(
                second,
                [this, frequencies1 = std::move(*frequencies1), amplitudes1 = std::move(*amplitudes1)](
                    std::optional<std::vector<double>> frequencies2,
                    std::optional<std::vector<int>> amplitudes2) {
                    if (!isUsableTrace(frequencies2, amplitudes2)) {
                        showSheet(invalidTraceMessage, invalidSecondTraceInformativeText);
                        return;
                    }
                    const std::uint64_t start = std::min(*MHzText::hertzOfFileFrequency(frequencies1.front()),
                        *MHzText::hertzOfFileFrequency(frequencies2->front()));
                    const std::uint64_t stop = std::max(*MHzText::hertzOfFileFrequency(frequencies1.back()),
                        *MHzText::hertzOfFileFrequency(frequencies2->back()));
                    if (stop <= start || stop - start < kNarrowestChartedSpanHz) {
                        showSheet(invalidTraceMessage, unusableComparisonRangeInformativeText);
                        return;
                    }
                    const std::shared_ptr<SAChartManager> manager = chartManager();
                    if (!manager)
                        return;
                    manager->prepareChartsForNewScan(std::make_shared<ScanProperties>(
                        start, stop, stop - start, kIdlePointsPerSubscan, 1));
                    manager->compareTraces(frequencies1, amplitudes1, *frequencies2, *amplitudes2);
                },
                this);
        },
        this);
}

CompareTracesWindowController* SpectrumAnalysisController::compareTracesWC() const
{
    return compareTracesWC_;
}
