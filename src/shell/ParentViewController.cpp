/*
 * Runs the main window's content: it creates the modes on the first switch, stacks their views,
 * and keeps the device link pointed at the shown mode as its subscan delegate. The link is made
 * once, queued after the first show: a demo link in demo mode, otherwise a serial link on the
 * first analyzer port, or a fatal alert and exit when there is none. A started scan marks the
 * shown mode as scanned for the chart-manager query. Port removal and link failure both end in
 * displayModalAlertAndExit, which acts only once.
 */
#include "shell/ParentViewController.h"

#include "modes/ChildViewController.h"
#include "modes/ModeController.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dispatch/DeleteOnMain.h"
#include "settings/UserDefaultsManager.h"
#include "shell/MenuActions.h"
#include "shell/ModeList.h"
#include "shell/WindowController.h"

#include <QShowEvent>
#include <QStackedLayout>

// Both texts are taken from the port service once, at static initialisation.
const QString ParentViewController::analyzerNotDetectedMessage = AnalyzerPorts::notDetectedMessage();
const QString ParentViewController::analyzerDisconnectedMessage = AnalyzerPorts::disconnectedMessage();

ParentViewController::ParentViewController(Services services, QWidget* parent)
    : QWidget(parent)
    , services_(std::move(services))
{
    setObjectName(QStringLiteral("ParentViewController"));
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);

    // Defaults are registered here, before any mode is made, so the modes read settings with their
    // defaults in place.
    UserDefaultsManager::sharedInstance().registerDefaultValues();
    // Watched for the controller's whole life, also while the window is hidden.
    if (services_.ports) {
        connect(services_.ports, &AnalyzerPorts::portsDisconnected, this,
            &ParentViewController::serialPortsWereDisconnected);
    }
    // The menu actions get part of the services and this controller as their host; as a QObject
    // child they are deleted with it.
    menuActions_ = new MenuActions(
        { services_.dialogs, services_.workspace, services_.editors, services_.reportWindows, services_.info }, *this,
        this);
}

void ParentViewController::attachTo(WindowController& window)
{
    // setCentralWidget reparents this widget into the window; the window's signals then drive mode
    // switching, Start and Stop.
    window.setCentralWidget(this);
    connect(&window, &WindowController::modeRequested, this, &ParentViewController::switchChildViewController);
    connect(&window, &WindowController::startRequested, this, &ParentViewController::attemptToStartScan);
    connect(&window, &WindowController::stopRequested, this, &ParentViewController::pauseDataCollection);
}

ParentViewController::~ParentViewController()
{
    // No link work may reach a mode once the modes start to go.
    if (rfeDataSource_) {
        // Detached before the reset because the link is shared, and dropping this reference alone
        // need not end it.
        rfeDataSource_->detach();
        rfeDataSource_.reset();
    }
}

ChildViewController* ParentViewController::childViewController(int index) const
{
    // -1 before any switch, any out-of-range index, or any index before createModes has run all
    // give null.
    return index >= 0 && index < static_cast<int>(modes_.size()) ? modes_[index].get() : nullptr;
}

std::vector<ChildViewController*> ParentViewController::modes() const
{
    // Skips the null slots left for entries that made no mode, so the host sees only real modes.
    std::vector<ChildViewController*> made;
    for (const std::shared_ptr<ChildViewController>& mode : modes_) {
        if (mode)
            made.push_back(mode.get());
    }
    return made;
}

WindowController* ParentViewController::windowController() const
{
    return windowController_;
}

void ParentViewController::setDemoMode(bool demo)
{
    isDemoMode_ = demo;
    if (demo && windowController_)
        windowController_->enableStartStopButton();
}

QWidget* ParentViewController::mainWindow() const
{
    // Null until viewDidAppear has found the window, and again once that window is destroyed,
    // since the QPointer clears itself.
    return windowController_ ? static_cast<QWidget*>(windowController_.data()) : nullptr;
}

void ParentViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The link is made once, when the window first appears, after the show has finished.
    if (!appeared_) {
        appeared_ = true;
        // Queued so viewDidAppear runs after this show event has returned; appeared_ keeps later
        // shows from remaking the link.
        QMetaObject::invokeMethod(this, &ParentViewController::viewDidAppear, Qt::QueuedConnection);
    }
}

void ParentViewController::viewDidAppear()
{
    // A window that is not a WindowController leaves the pointer null, and the button calls below
    // are skipped.
    windowController_ = qobject_cast<WindowController*>(window());
    window()->raise();
    window()->activateWindow();
    if (isDemoMode_) {
        // A null factory leaves no link; the empty port name is never checked, since removals are
        // ignored in demo mode.
        setLink(services_.makeDemoLink ? services_.makeDemoLink() : nullptr, {});
        // Called again now that windowController_ is known, so the Start/Stop button is enabled.
        setDemoMode(true);
        switchChildViewController(ModeList::firstShown);
        return;
    }
    isRfExplorerAttached_ = checkIfRfExplorerAttached();
    // The new link may already have reported that it cannot work.
    if (fatalAlertShown_)
        return;
    if (isRfExplorerAttached_) {
        setDemoMode(false);
        switchChildViewController(ModeList::firstShown);
    } else {
        // With no analyzer port the alert runs and terminate is called, so no mode is shown.
        displayModalAlertAndExit(QStringLiteral("INTERNAL ERROR"), analyzerNotDetectedMessage);
    }
}

void ParentViewController::setLink(std::shared_ptr<RFEDataSource> link, const QString& portName)
{
    // Replacing the link drops this controller's share of the previous one.
    rfeDataSource_ = std::move(link);
    linkPortName_ = portName;
    if (rfeDataSource_) {
        // A link that cannot work (its port cannot be opened) ends the application.
        rfeDataSource_->setFailureHandler([this](const QString& description) {
            displayModalAlertAndExit(QStringLiteral("ERROR"), description);
        });
    }
}

bool ParentViewController::checkIfRfExplorerAttached()
{
    // Only the first analyzer port is tried; with no port service there is no port.
    if (const std::optional<SerialPortInfo> port
        = services_.ports ? services_.ports->firstAnalyzerPort() : std::nullopt) {
        // The port's system location is kept so that later removals are checked against this exact
        // port.
        setLink(services_.makeSerialLink ? services_.makeSerialLink(*port) : nullptr, port->systemLocation);
        return true;
    }
    // Outside demo mode a missing analyzer also clears any link; in demo mode the demo link stays.
    if (!isDemoMode_)
        setLink(nullptr, {});
    return false;
}

void ParentViewController::serialPortsWereDisconnected()
{
    // In demo mode removals change nothing; once the application is ending, neither do they.
    if (isDemoMode_ || fatalAlertShown_)
        return;
    // Only whether the working link's own port is gone: the link itself is never replaced.
    isRfExplorerAttached_ = services_.ports && services_.ports->isAvailable(linkPortName_);
    if (isRfExplorerAttached_)
        return;
    // The shown mode is returned to idle and reading stops before the alert and the exit.
    pauseDataCollection();
    displayModalAlertAndExit(QStringLiteral("ERROR"), analyzerDisconnectedMessage);
}

void ParentViewController::createModes()
{
    // Runs its loop once: later switches find modes_ filled and return.
    if (!modes_.empty())
        return;
    // In switcher order: each mode's view is placed before the next mode is made.
    for (const ModeEntry& entry : services_.modes) {
        // A missing factory or a null result still pushes a slot, so modes_ stays index-aligned
        // with services_.modes.
        ChildViewController* mode = entry.make ? entry.make(services_.dialogs) : nullptr;
        modes_.push_back(mode ? adoptDeletedOnMain(mode) : nullptr);
        if (mode)
            stack_->addWidget(mode->view());
    }
}

void ParentViewController::switchChildViewController(int index)
{
    // Reselecting the shown mode returns early, so a repeated click neither repeats the appear
    // calls nor cancels the link's queue.
    if (index == currentChildViewControllerIndex_ || index < 0
        || index >= static_cast<int>(services_.modes.size()))
        return;
    createModes();
    // Safe to index: createModes made one slot per entry and index was checked against that count.
    ChildViewController* mode = modes_[index].get();
    if (!mode)
        return;
    // viewWillAppear before the stack shows the view, viewDidAppear after it.
    mode->viewWillAppear();
    stack_->setCurrentWidget(mode->view());
    mode->viewDidAppear();
    if (services_.modes[index].focusWhenShown)
        mode->view()->setFocus();
    currentChildViewControllerIndex_ = index;
    if (windowController_) {
        // Each switch leaves Start/Stop disabled until something enables it again.
        windowController_->disableStartStopButton();
        windowController_->setShownMode(modes_[index]);
    }
    if (rfeDataSource_) {
        // The link's queued work is dropped before the new mode becomes its subscan delegate.
        rfeDataSource_->cancelAllQueueOperations();
        rfeDataSource_->setSubscanDelegate(modes_[index]);
        // If the link already knows the device limits, they go to the delegate it now holds;
        // otherwise the mode gets none here.
        const std::optional<RFEProperties> limits = rfeDataSource_->rfeProperties();
        if (const std::shared_ptr<SubscanDelegate> delegate = rfeDataSource_->subscanDelegate();
            limits && delegate)
            delegate->setRFEProperties(*limits);
    }
}

void ParentViewController::attemptToStartScan()
{
    // Only asks the shown mode to prepare; a scan itself starts through startDataCollection.
    if (ChildViewController* mode = shownMode())
        mode->prepareForScan();
}

void ParentViewController::startDataCollection(const ScanParameters& parameters)
{
    ChildViewController* mode = shownMode();
    const auto start = parameters.find(ScanParameterKey::startFrequency);
    const auto stop = parameters.find(ScanParameterKey::stopFrequency);
    const auto rbw = parameters.find(ScanParameterKey::rbw);
    // All three values are needed: parameters with start and stop but no rbw are refused and
    // re-enable the button below.
    const bool complete = start != parameters.end() && stop != parameters.end() && rbw != parameters.end();
    if (rfeDataSource_ && complete) {
        QPointer<ParentViewController> self(this);
        // The callback may run after this controller is gone, so it holds a QPointer and checks it
        // first.
        rfeDataSource_->startNewScan(start->second, stop->second, rbw->second, [self] {
            if (self && self->windowController_)
                self->windowController_->startStopButton()->setEnabled(true);
        });
        if (mode) {
            mode->disableScanControls();
            // Recorded for chartManagersOfScannedModes; the set keeps one place per mode however
            // often it scans.
            scanned_.insert(currentChildViewControllerIndex_);
        }
        if (windowController_)
            windowController_->setCollectingData(true);
        return;
    }
    // Reached with no link or incomplete parameters: the mode's controls come back and collection
    // shows as off.
    if (mode)
        mode->enableScanControls();
    if (windowController_) {
        windowController_->setCollectingData(false);
        // A request that lacks a value is refused; let the user try again.
        if (!complete)
            windowController_->enableStartStopButton();
    }
}

void ParentViewController::stopDataCollection()
{
    if (windowController_)
        windowController_->stopCollecting();
}

void ParentViewController::pauseDataCollection()
{
    // Stops the link first, then gives the shown mode its controls back and tells it the scan
    // stopped.
    if (rfeDataSource_)
        rfeDataSource_->stopReadingData();
    if (ChildViewController* mode = shownMode()) {
        mode->enableScanControls();
        mode->scanStopped();
    }
}

void ParentViewController::displayModalAlertAndExit(const QString& title, const QString& content)
{
    // A second fatal cause, such as a link failure while the disconnect alert is up, returns here:
    // one alert and one exit.
    if (fatalAlertShown_)
        return;
    fatalAlertShown_ = true;
    if (services_.dialogs)
        services_.dialogs->runWarningAlert(mainWindow(), title, content);
    // Exit status 1; with no terminate function the flag stays set, so later fatal calls and port
    // removals are ignored.
    if (services_.terminate)
        services_.terminate(1);
}

ReportWindowFactory::ChartManagers ParentViewController::chartManagersOfScannedModes() const
{
    ReportWindowFactory::ChartManagers managers;
    // Walks scanned_ in ascending place order; a mode that is not a ModeController carries no
    // chart manager and is skipped.
    for (const int place : scanned_) {
        if (const auto* mode = dynamic_cast<const ModeController*>(modes_.at(place).get()))
            managers.emplace(services_.modes.at(place).type, mode->sharedChartManager());
    }
    return managers;
}
