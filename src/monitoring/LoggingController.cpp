#include "monitoring/LoggingController.h"

#include "modes/ModeParent.h"
#include "monitoring/LoggingChartManager.h"
#include "monitoring/MonitoredLimits.h"
#include "platform/chartkit/ChartView.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dispatch/PostToMain.h"
#include "platform/dispatch/ThreadChecks.h"
#include "settings/MHzText.h"
#include "settings/UserDefaultsManager.h"
#include "spectrum/DefaultStartStop.h"
#include "spectrum/SpectrumAnalysisController.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <cmath>

const QString LoggingController::missingPathMessage = QStringLiteral("Missing Path");
const QString LoggingController::missingPathInformativeText
    = QStringLiteral("Please set a path for the log file.");

LoggingController::LoggingController(Dialogs* dialogs, QWidget* parent)
    : QWidget(parent)
    , dialogs_(dialogs ? dialogs : &Dialogs::system())
    , defaultStartStopPath_(DefaultStartStop::bundledPath)
{
    ASSERT_MAIN_THREAD();
    setObjectName(QStringLiteral("LoggingController"));
    auto* form = new QFormLayout;
    auto label = [this](const QString& name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    filePathLabel_ = label(QStringLiteral("filePathLabel"));
    fileSizeLabel_ = label(QStringLiteral("fileSizeLabel"));
    startTimeLabel_ = label(QStringLiteral("startTimeLabel"));
    elapsedTimeLabel_ = label(QStringLiteral("elapsedTimeLabel"));
    startFreqLabel_ = label(QStringLiteral("startFreqLabel"));
    stopFreqLabel_ = label(QStringLiteral("stopFreqLabel"));
    setPathButton_ = new QPushButton(tr("Set Log File..."), this);
    form->addRow(setPathButton_, filePathLabel_);
    form->addRow(tr("Start (MHz):"), startFreqLabel_);
    form->addRow(tr("Stop (MHz):"), stopFreqLabel_);
    form->addRow(tr("Started:"), startTimeLabel_);
    form->addRow(tr("Elapsed:"), elapsedTimeLabel_);
    form->addRow(tr("File size:"), fileSizeLabel_);
    waterfallChartView_ = new chartkit::ChartView(this);
    waterfallChartView_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QHBoxLayout(this);
    auto* controls = new QVBoxLayout;
    controls->addLayout(form);
    controls->addStretch();
    layout->addLayout(controls);
    layout->addWidget(waterfallChartView_, 1);
    // Hidden, not only empty, while no file is chosen.
    filePathLabel_->setVisible(false);
    connect(setPathButton_, &QPushButton::clicked, this, [this] { setPath(); });
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, [this] { updateElapsedTimeAndFileSize(); });
}

LoggingController::~LoggingController() = default;

std::optional<RFEProperties> LoggingController::rfeProperties() const
{
    std::lock_guard lock(limitsMutex_);
    return rfeProperties_;
}

void LoggingController::viewWillAppear()
{
    ASSERT_MAIN_THREAD();
    if (collecting_)
        return;
    if (const ModeParent* parent = ModeParent::of(this)) {
        const auto start = parent->currentSALogStartHz();
        const auto stop = parent->currentSALogStopHz();
        if (start && stop)
            setStartStopFrequencies(*start, *stop);
    }
    loadCharts();
}

void LoggingController::viewDidAppear()
{
    ASSERT_MAIN_THREAD();
    // Nothing has started since the view was shown.
    startTimeLabel_->clear();
    elapsedTimeLabel_->setText(elapsedText(0));
    fileSizeLabel_->setText(fileSizeText(0));
}

void LoggingController::loadCharts()
{
    auto manager = std::make_shared<LoggingChartManager>(
        startFrequencyHz_.value_or(0), stopFrequencyHz_.value_or(0), kInitialXValCount, waterfallChartView_);
    manager->setFileURL(logFileURL_);
    std::shared_ptr<LoggingChartManager> old;
    {
        std::lock_guard lock(managerMutex_);
        old = std::exchange(chartManager_, std::move(manager));
    }
    // `old` dies here unless a queue still holds it; its destructor waits for its writes.
}

QString LoggingController::nowText() const
{
    return QLocale::system().toString(QDateTime::currentDateTime(), QStringLiteral("d MMM yyyy HH:mm:ss"));
}

void LoggingController::setPath()
{
    ASSERT_MAIN_THREAD();
    const Dialogs::FileChoice csv { tr("Log File"), QStringLiteral("csv"), tr("CSV files") };
    dialogs_->chooseFileToSave(
        window(), csv, [self = QPointer<LoggingController>(this)](std::optional<QString> path) {
            if (self)
                self->setLogFileURL(std::move(path));
        });
}

void LoggingController::setLogFileURL(std::optional<QString> path)
{
    ASSERT_MAIN_THREAD();
    logFileURL_ = std::move(path);
    filePathLabel_->setText(logFileURL_ ? QFileInfo(*logFileURL_).fileName() : QString());
    filePathLabel_->setVisible(logFileURL_.has_value());
    std::lock_guard lock(managerMutex_);
    if (chartManager_)
        chartManager_->setFileURL(logFileURL_);
}

void LoggingController::setStartStopFrequencies(std::uint64_t startHz, std::uint64_t stopHz)
{
    ASSERT_MAIN_THREAD();
    startFrequencyHz_ = startHz;
    stopFrequencyHz_ = stopHz;
    startFreqLabel_->setText(MHzText::frequencyText(startHz));
    stopFreqLabel_->setText(MHzText::frequencyText(stopHz));
}

bool LoggingController::isStartStopValid(std::uint64_t startHz, std::uint64_t stopHz) const
{
    return MonitoredLimits::isBandValid(rfeProperties(), startHz, stopHz);
}

void LoggingController::setRFEProperties(const RFEProperties& properties)
{
    {
        std::lock_guard lock(limitsMutex_);
        rfeProperties_ = properties;
    }
    if (QThread::currentThread() == thread())
        applyLimits();
    else
        postToMain(this, [this] { applyLimits(); });
}

void LoggingController::applyLimits()
{
    enableStartButton();
    takeDefaultRangeUnlessValid();
}

bool LoggingController::isRangeValid() const
{
    return isStartStopValid(startFrequencyHz_.value_or(0), stopFrequencyHz_.value_or(0));
}

void LoggingController::takeDefaultRangeUnlessValid()
{
    const auto limits = rfeProperties();
    if (!limits || isRangeValid())
        return;
    // Whole MHz, unlike spectrum analysis's key.
    if (const auto range
        = DefaultStartStop::storedRange(defaultStartStopPath_, DefaultStartStop::wholeMegahertzKey(*limits)))
        setStartStopFrequencies(range->first, range->second);
}

void LoggingController::refuseStart(const QString& message, const QString& informativeText)
{
    dialogs_->showWarningSheet(window(), message, informativeText, enableStartButtonWhenDismissed());
}

void LoggingController::prepareForScan()
{
    ASSERT_MAIN_THREAD();
    if (!logFileURL_) {
        refuseStart(missingPathMessage, missingPathInformativeText);
        return;
    }
    // A crafted profile or a start at the stop can hold any range: try the stored default range,
    // and start nothing when that does not fit either.
    takeDefaultRangeUnlessValid();
    if (!isRangeValid()) {
        refuseStart(SpectrumAnalysisController::invalidRangeMessage,
            SpectrumAnalysisController::invalidRangeInformativeText);
        return;
    }
    saveCurrentSettings();
    if (ModeParent* parent = ModeParent::of(this))
        parent->startDataCollection(getScanParameters());
    startTimeLabel_->setText(nowText());
    // A timer left running is stopped before the new one starts.
    timer_.stop();
    sinceStart_.start();
    timer_.start();
}

ScanParameters LoggingController::getScanParameters()
{
    ASSERT_MAIN_THREAD();
    saveCurrentSettings();
    return { { QString(ScanParameterKey::startFrequency), startFrequencyHz_.value_or(0) },
        { QString(ScanParameterKey::stopFrequency), stopFrequencyHz_.value_or(0) },
        { QString(ScanParameterKey::rbw), 0 } };
}

void LoggingController::refreshSettings()
{
    ASSERT_MAIN_THREAD();
    auto& settings = UserDefaultsManager::sharedInstance();
    setStartStopFrequencies(settings.logStartFrequencyHz(), settings.logStopFrequencyHz());
}

void LoggingController::saveCurrentSettings()
{
    ASSERT_MAIN_THREAD();
    auto& settings = UserDefaultsManager::sharedInstance();
    settings.setLogStartFrequencyHz(startFrequencyHz_.value_or(0));
    settings.setLogStopFrequencyHz(stopFrequencyHz_.value_or(0));
}

void LoggingController::enableScanControls()
{
    ASSERT_MAIN_THREAD();
    collecting_ = false;
    setPathButton_->setEnabled(true);
}

void LoggingController::disableScanControls()
{
    ASSERT_MAIN_THREAD();
    collecting_ = true;
    setPathButton_->setEnabled(false);
}

void LoggingController::scanStopped()
{
    ASSERT_MAIN_THREAD();
    timer_.stop();
    // The labels end on the collection's own figures, not on the last tick's: the time it ran, and
    // the size on disk once the rows still queued are written.
    updateElapsedTimeAndFileSize();
    sinceStart_.invalidate();
    if (const std::shared_ptr<LoggingChartManager> manager = sharedChartManager())
        manager->whenLogWritten([self = QPointer<LoggingController>(this)] {
            postToMain(QCoreApplication::instance(), [self] {
                if (self)
                    self->updateFileSize();
            });
        });
}

std::shared_ptr<LoggingChartManager> LoggingController::sharedChartManager() const
{
    std::lock_guard lock(managerMutex_);
    return chartManager_;
}

void LoggingController::setupCharts(std::uint64_t startHz, std::uint64_t stopHz, std::uint64_t subscanSizeHz,
    std::int64_t totalSubscans, std::int64_t pointsPerSubscan)
{
    if (const std::shared_ptr<LoggingChartManager> manager = sharedChartManager())
        manager->prepareChartsForNewScan(std::make_shared<ScanProperties>(
            startHz, stopHz, subscanSizeHz, pointsPerSubscan, totalSubscans));
}

void LoggingController::processSubscan(std::shared_ptr<const Subscan> subscan)
{
    if (const std::shared_ptr<LoggingChartManager> manager = sharedChartManager())
        manager->chartSubscan(subscan);
}

void LoggingController::updateElapsedTimeAndFileSize()
{
    ASSERT_MAIN_THREAD();
    if (sinceStart_.isValid())
        elapsedTimeLabel_->setText(elapsedText(static_cast<double>(sinceStart_.elapsed()) / 1000.0));
    updateFileSize();
}

void LoggingController::updateFileSize()
{
    if (!logFileURL_)
        return;
    const QFileInfo info(*logFileURL_);
    // Unreadable attributes keep the last size.
    if (info.exists() && info.isFile())
        fileSizeLabel_->setText(fileSizeText(info.size()));
}

QString LoggingController::elapsedText(double seconds)
{
    if (!(seconds > 0))
        seconds = 0;
    const auto whole = static_cast<std::uint64_t>(std::floor(std::min(seconds, 1e15)));
    const std::uint64_t hours = whole / 3600;
    const std::uint64_t minutes = whole % 3600 / 60;
    return QString::asprintf("%llu:%02llu:%02llu", static_cast<unsigned long long>(hours),
        static_cast<unsigned long long>(minutes), static_cast<unsigned long long>(whole % 60));
}

QString LoggingController::fileSizeText(std::int64_t bytes)
{
    return QString::number(std::max<std::int64_t>(bytes, 0) / 1000) + QStringLiteral(" kB");
}
