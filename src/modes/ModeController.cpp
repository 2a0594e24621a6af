/*
 * The shared base of every mode. It keeps the range, bandwidth and analyzer limits for the main
 * thread, and keeps the chart manager behind a mutex for the device link's queues. Limits that
 * arrive off the main thread are posted over to it before limitsArrived runs, and sub-scans go
 * straight to whichever manager is current. A Start ends either in a warning sheet that enables
 * Start again when dismissed, or in saved settings and a collection request to the parent
 * controller.
 */
#include "modes/ModeController.h"

#include "modes/ChartManager.h"
#include "modes/ModeParent.h"
#include "modes/ReportWindowFactory.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dispatch/PostToMain.h"
#include "platform/dispatch/ThreadChecks.h"

#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <typeinfo>

const QString ModeController::invalidRangeMessage = QStringLiteral("Invalid Frequencies or Span");
const QString ModeController::invalidRangeInformativeText = QStringLiteral(
    "The start and stop frequencies or span are incompatible with the current radio module.");

ModeController::ModeController(const QString& name, Dialogs* dialogs, QWidget* parent)
    : QWidget(parent)
    , dialogs_(dialogs ? dialogs : &Dialogs::system())
{
    ASSERT_MAIN_THREAD();
    setObjectName(name);
}

ModeController::~ModeController()
{
    // The charts' queued work finishes before the chart views, children of this widget, go.
    setChartManager(nullptr);
}

std::optional<RFEProperties> ModeController::rfeProperties() const
{
    ASSERT_MAIN_THREAD();
    return rfeProperties_;
}

ScanParameters ModeController::getScanParameters()
{
    ASSERT_MAIN_THREAD();
    saveCurrentSettings();
    ScanParameters parameters;
    if (const auto start = startFrequencyHz())
        parameters[ScanParameterKey::startFrequency] = *start;
    if (const auto stop = stopFrequencyHz())
        parameters[ScanParameterKey::stopFrequency] = *stop;
    if (const auto rbw = rbwHz())
        parameters[ScanParameterKey::rbw] = *rbw;
    return parameters;
}

void ModeController::setRFEProperties(const RFEProperties& properties)
{
    if (QThread::currentThread() != thread()) {
        // The limits are captured by value, because the caller's reference may not outlive the
        // post. On the main thread, the re-run takes the branch below.
        postToMain(this, [this, properties] { setRFEProperties(properties); });
        return;
    }
    rfeProperties_ = properties;
    limitsArrived();
}

void ModeController::processSubscan(std::shared_ptr<const Subscan> subscan)
{
    if (!subscan)
        return;
    // The copy taken under the lock keeps the manager alive for the whole charting call, even if
    // the main thread swaps it out meanwhile.
    if (const std::shared_ptr<ChartManager> manager = sharedChartManager())
        manager->chartSubscan(subscan);
}

std::shared_ptr<ChartManager> ModeController::sharedChartManager() const
{
    std::lock_guard lock(chartManagerMutex_);
    return chartManager_;
}

void ModeController::setChartManager(std::shared_ptr<ChartManager> manager, QProgressBar* progressBar)
{
    if (manager && progressBar)
        manager->setProgressShown([bar = QPointer(progressBar)](int value) {
            if (bar)
                bar->setValue(value);
        });
    setChartManager(std::move(manager));
}

void ModeController::setChartManager(std::shared_ptr<ChartManager> manager)
{
    std::shared_ptr<ChartManager> previous;
    {
        std::lock_guard lock(chartManagerMutex_);
        // Only the exchange happens under the lock. The previous manager is released when the
        // function returns, outside the lock, so its teardown never holds up a reading queue
        // waiting for the lookup.
        previous = std::exchange(chartManager_, std::move(manager));
    }
}

void ModeController::refuseStart(const QString& message, const QString& informativeText)
{
    ASSERT_MAIN_THREAD();
    dialogs_->showWarningSheet(window(), message, informativeText, enableStartButtonWhenDismissed());
}

void ModeController::startCollecting(std::uint64_t startHz, std::uint64_t stopHz, std::uint64_t rbwHz)
{
    ASSERT_MAIN_THREAD();
    saveCurrentSettings();
    if (ModeParent* parent = ModeParent::of(this))
        parent->startDataCollection({ { ScanParameterKey::startFrequency, startHz },
            { ScanParameterKey::stopFrequency, stopHz }, { ScanParameterKey::rbw, rbwHz } });
}

void ModeController::openReportWindow()
{
    ASSERT_MAIN_THREAD();
    ModeParent* parent = ModeParent::of(this);
    // typeid(*this) gives the mode's dynamic type to the factory. Without a parent or a factory,
    // nothing opens.
    if (ReportWindowFactory* reports = parent ? parent->reportWindowFactory() : nullptr)
        reports->openReportWindow(typeid(*this), sharedChartManager(), window());
}

void ModeController::useDarkPalette()
{
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 32));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    setPalette(dark);
    setAutoFillBackground(true);
}
