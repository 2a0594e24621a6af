/*
 * Runs the logging mode's panel: a form of labels beside a waterfall chart, a save sheet that sets
 * the log file, and a one-second timer that counts up the elapsed time and the file size. Each
 * appearance while idle takes the range from the parent and builds a fresh LoggingChartManager.
 * That manager receives the log path and reports failed writes, which are posted to the main
 * thread and checked against the current manager and log before they stop the collection and raise
 * a warning sheet. prepareForScan refuses a start that has no path, or whose range neither fits
 * nor has a stored default; otherwise it starts collecting and the timer. scanStopped stops the
 * timer, settles the labels and ends the log once its queued rows are written. collecting_ is set
 * by disableScanControls and cleared by enableScanControls, and it gates both the range reload on
 * appearance and the stop on failure.
 */
#include "monitoring/LoggingController.h"

#include "modes/DefaultStartStop.h"
#include "modes/ModeParent.h"
#include "monitoring/LoggingChartManager.h"
#include "monitoring/LoggingProgressText.h"
#include "monitoring/LoggingRange.h"
#include "platform/chartkit/ChartView.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dispatch/PostToMain.h"
#include "platform/dispatch/ThreadChecks.h"
#include "settings/MHzText.h"
#include "settings/UserDefaultsManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

const QString LoggingController::missingPathMessage = QStringLiteral("Missing Path");
const QString LoggingController::missingPathInformativeText
    = QStringLiteral("Please set a path for the log file.");

const QString LoggingController::logStoppedMessage = QStringLiteral("Logging Stopped");

// The first matching case picks the sentence, in this order: header, file gone, moved, name lost,
// changed by another program, then kept. For example, a row failure with reason "Disk full." and
// movedTo "/b.csv" ends "...: Disk full. The rows written before it are kept in /b.csv." Only one
// trailing period is chopped, so the template's own period is not doubled.
QString LoggingController::logStoppedInformativeText(const LoggingWriteQueue::Failure& failure)
{
    // The reason stands inside a sentence, which ends once.
    QString reason = failure.reason;
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    if (failure.header)
        return QStringLiteral("The log file %1 could not be started: %2.").arg(failure.path, reason);
    if (failure.fileGone)
        return QStringLiteral("A row could not be added to the log file %1: %2. The file is no longer there.")
            .arg(failure.path, reason);
    if (!failure.movedTo.isEmpty())
        return QStringLiteral("A row could not be added to the log file %1: %2. The rows written before it are kept in %3.")
            .arg(failure.path, reason, failure.movedTo);
    if (failure.nameLost)
        return QStringLiteral("A row could not be added to the log file %1: %2. The rows written before it are kept, "
                              "but the file no longer has a name at that path.")
            .arg(failure.path, reason);
    // What the file holds now is another program's.
    if (failure.reason == LogFile::changedText())
        return QStringLiteral("A row could not be added to the log file %1: %2.").arg(failure.path, reason);
    return QStringLiteral("A row could not be added to the log file %1: %2. The rows written before it are kept.")
        .arg(failure.path, reason);
}

// The waterfall gets stretch factor 1, so it takes whatever width the form leaves. The timer is
// only configured here; prepareForScan is what starts it.
LoggingController::LoggingController(Dialogs* dialogs, QWidget* parent)
    : ModeController(QStringLiteral("LoggingController"), dialogs, parent)
    , defaultStartStopPath_(DefaultStartStop::bundledPath)
{
    auto* form = new QFormLayout;
    // Plain text, so a file name or a locale string is never read as rich-text markup.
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
    waterfallChartView_->setAccessibleName(tr("Waterfall"));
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
    // Ticks once a second while a run is timed, refreshing the elapsed time and the file size.
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, [this] { updateElapsedTimeAndFileSize(); });
}

LoggingController::~LoggingController() = default;

// Skipped while collecting, so a running collection keeps its range and its chart manager.
// Otherwise the spectrum analysis range is taken only when both ends are known, and a new manager
// is built either way.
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
    // With these formatters, the labels read "0:00:00" and "0 kB".
    elapsedTimeLabel_->setText(elapsedText(0));
    fileSizeLabel_->setText(fileSizeText(0));
}

LoggingChartManager* LoggingController::chartManager() const
{
    return chartManagerAs<LoggingChartManager>().get();
}

// An unknown start or stop becomes 0 Hz for the new manager. The path is copied from logFileURL_,
// so a file chosen earlier carries over to each new manager.
void LoggingController::loadCharts()
{
    auto manager = std::make_shared<LoggingChartManager>(
        startFrequencyHz().value_or(0), stopFrequencyHz().value_or(0), kInitialXValCount, waterfallChartView_->chart());
    manager->setFileURL(logFileURL_);
    // The failure is posted to the main thread, where logWriteFailed asserts it runs. The QPointer
    // drops the report if the controller is gone, and the weak_ptr lets logWriteFailed tell this
    // manager from a later one without keeping it alive.
    manager->setLogFailed([self = QPointer(this), weak = std::weak_ptr(manager)](
                              const LoggingWriteQueue::Failure& failure) {
        postToMain(QCoreApplication::instance(), [self, weak, failure] {
            if (self)
                self->logWriteFailed(weak, failure);
        });
    });
    // The old manager goes here unless a queue still holds it; its destructor waits for its writes.
    setChartManager(std::move(manager));
}

// A failure from a manager that is still alive but has begun a newer log is dropped; one whose
// manager is gone (lock gives null) still reaches the user. Only a failure of the current manager
// during a collection stops that collection.
void LoggingController::logWriteFailed(
    const std::weak_ptr<LoggingChartManager>& manager, const LoggingWriteQueue::Failure& failure)
{
    ASSERT_MAIN_THREAD();
    const std::shared_ptr<LoggingChartManager> failed = manager.lock();
    // A later Start has begun the file afresh. A manager already replaced had no later Start, and
    // its last writes fail while it goes: the user is told all the same.
    if (failed && !failed->isCurrentLog(failure.log))
        return;
    if (collecting_ && failed == chartManagerAs<LoggingChartManager>()) {
        // A run whose file was refused never started.
        if (failure.header)
            startTimeLabel_->setText(startedBefore_);
        if (ModeParent* parent = ModeParent::of(this))
            parent->stopDataCollection();
    }
    // Every failure that passes the first check gets the sheet, whether or not a collection was
    // stopped.
    dialogs().showWarningSheet(window(), logStoppedMessage, logStoppedInformativeText(failure));
}

QString LoggingController::nowText() const
{
    // Day, abbreviated month, four-digit year and 24-hour time, with month names taken from the
    // system locale.
    return QLocale::system().toString(QDateTime::currentDateTime(), QStringLiteral("d MMM yyyy HH:mm:ss"));
}

void LoggingController::setPath()
{
    ASSERT_MAIN_THREAD();
    const Dialogs::FileChoice csv { tr("Log File"), QStringLiteral("csv"), tr("CSV files") };
    dialogs().chooseFileToSave(
        window(), csv, [self = QPointer<LoggingController>(this)](std::optional<QString> path) {
            if (self)
                self->setLogFileURL(std::move(path));
        });
}

void LoggingController::setLogFileURL(std::optional<QString> path)
{
    ASSERT_MAIN_THREAD();
    logFileURL_ = std::move(path);
    // Only the file name is shown, e.g. "/data/run.csv" shows "run.csv"; an empty optional hides
    // the label. The current manager, if any, gets the new path as well.
    filePathLabel_->setText(logFileURL_ ? QFileInfo(*logFileURL_).fileName() : QString());
    filePathLabel_->setVisible(logFileURL_.has_value());
    if (const std::shared_ptr<LoggingChartManager> manager = chartManagerAs<LoggingChartManager>())
        manager->setFileURL(logFileURL_);
}

// Stores and shows the range without checking it; validity is checked by isRangeValid and
// takeDefaultRangeUnlessValid.
void LoggingController::setStartStopFrequencies(std::uint64_t startHz, std::uint64_t stopHz)
{
    ASSERT_MAIN_THREAD();
    setStartFrequencyHz(startHz);
    setStopFrequencyHz(stopHz);
    startFreqLabel_->setText(MHzText::frequencyText(startHz));
    stopFreqLabel_->setText(MHzText::frequencyText(stopHz));
}

bool LoggingController::isStartStopValid(std::uint64_t startHz, std::uint64_t stopHz) const
{
    return LoggingRange::fits(rfeProperties(), { startHz, stopHz });
}

// The limits arrive after the range on appearance, so this is where a range that does not fit is
// first swapped for a stored default.
void LoggingController::limitsArrived()
{
    enableStartButton();
    takeDefaultRangeUnlessValid();
}

bool LoggingController::isRangeValid() const
{
    return isStartStopValid(startFrequencyHz().value_or(0), stopFrequencyHz().value_or(0));
}

void LoggingController::takeDefaultRangeUnlessValid()
{
    const auto limits = rfeProperties();
    // Without limits there is nothing to fit against, and a range that already fits is kept.
    // LoggingRange::fitted returns a stored default unchecked, so prepareForScan checks it again.
    if (!limits || isRangeValid())
        return;
    if (const auto range = LoggingRange::fitted(
            *limits, { startFrequencyHz().value_or(0), stopFrequencyHz().value_or(0) }, defaultStartStopPath_))
        setStartStopFrequencies(range->first, range->second);
}

void LoggingController::prepareForScan()
{
    ASSERT_MAIN_THREAD();
    // The path is checked first, so a missing path is reported even when the range is also bad.
    if (!logFileURL_) {
        refuseStart(missingPathMessage, missingPathInformativeText);
        return;
    }
    // A crafted profile or a start at the stop can hold any range: try the stored default range,
    // and start nothing when that does not fit either.
    takeDefaultRangeUnlessValid();
    if (!isRangeValid()) {
        refuseStart(invalidRangeMessage, invalidRangeInformativeText);
        return;
    }
    startCollecting(*startFrequencyHz(), *stopFrequencyHz(), 0);
    // The previous "Started" text is kept so that logWriteFailed can restore it if this run's
    // header fails.
    startedBefore_ = startTimeLabel_->text();
    startTimeLabel_->setText(nowText());
    // A timer left running is stopped before the new one starts.
    timer_.stop();
    sinceStart_.start();
    timer_.start();
}

void LoggingController::refreshSettings()
{
    ASSERT_MAIN_THREAD();
    auto& settings = UserDefaultsManager::sharedInstance();
    setStartStopFrequencies(settings.logStartFrequencyHz(), settings.logStopFrequencyHz());
}

// An unset end is saved as 0 Hz.
void LoggingController::saveCurrentSettings()
{
    ASSERT_MAIN_THREAD();
    auto& settings = UserDefaultsManager::sharedInstance();
    settings.setLogStartFrequencyHz(startFrequencyHz().value_or(0));
    settings.setLogStopFrequencyHz(stopFrequencyHz().value_or(0));
}

void LoggingController::enableScanControls()
{
    ASSERT_MAIN_THREAD();
    collecting_ = false;
    // collecting_ follows these calls, not the scan itself; the path button stays locked while
    // collecting, so the log file cannot be changed mid-run.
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
    // Invalidated so that later calls leave the elapsed label at its final value.
    sinceStart_.invalidate();
    if (const std::shared_ptr<LoggingChartManager> manager = chartManagerAs<LoggingChartManager>()) {
        // The size is read again once the remaining rows are written; the read is posted to the
        // main thread and guarded by the QPointer.
        manager->whenLogWritten([self = QPointer<LoggingController>(this)] {
            postToMain(QCoreApplication::instance(), [self] {
                if (self)
                    self->updateFileSize();
            });
        });
        // The file is let go once its rows are in, so that another run may take it.
        manager->endLog();
    }
}

void LoggingController::setupCharts(std::uint64_t startHz, std::uint64_t stopHz, std::uint64_t subscanSizeHz,
    std::int64_t totalSubscans, std::int64_t pointsPerSubscan)
{
    if (const std::shared_ptr<LoggingChartManager> manager = chartManagerAs<LoggingChartManager>())
        manager->prepareChartsForNewScan(std::make_shared<ScanProperties>(
            startHz, stopHz, subscanSizeHz, pointsPerSubscan, totalSubscans));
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
    const std::shared_ptr<LoggingChartManager> manager = chartManagerAs<LoggingChartManager>();
    if (!manager)
        return;
    // The run's own file, wherever it now is; a file refused at Start shows nothing new.
    const LoggingWriteQueue::Progress progress = manager->logProgress();
    // Before the header is written, the label keeps what it already showed.
    if (progress.fileStarted)
        fileSizeLabel_->setText(fileSizeText(progress.bytes));
}

QString LoggingController::elapsedText(double seconds)
{
    return LoggingProgressText::elapsedText(seconds);
}

QString LoggingController::fileSizeText(std::int64_t bytes)
{
    return LoggingProgressText::fileSizeText(bytes);
}
