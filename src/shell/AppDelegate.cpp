/*
 * Starts the application in two calls. applicationWillFinishLaunching builds the splash, the
 * parent controller and the main window, passes on demo mode, starts port watching and resets the
 * error log. applicationDidFinishLaunching shows the splash and switches to the main window when
 * its progress bar ends. openAboutWindow builds a new About window each time it is called.
 */
#include "shell/AppDelegate.h"

#include "platform/dialogs/WindowPlacement.h"
#include "settings/ErrorLog.h"
#include "shell/AboutWindowController.h"
#include "shell/SplashWindowController.h"
#include "shell/WindowController.h"

AppDelegate::AppDelegate(bool demoMode, ParentViewController::Services services, QObject* parent)
    : QObject(parent)
    , demoMode_(demoMode)
    , services_(std::move(services))
{
}

AppDelegate::~AppDelegate()
{
    // Released first in the body, so the splash is gone before any other member is destroyed.
    splashWindowController_.reset();
}

void AppDelegate::applicationWillFinishLaunching()
{
    splashWindowController_
        = std::make_unique<SplashWindowController>(services_.info.bundleName.value_or(QString()));
    parentViewController_ = new ParentViewController(services_);
    mainWindowController_ = std::make_unique<WindowController>(*parentViewController_->menuActions());
    parentViewController_->attachTo(*mainWindowController_);
    connect(
        mainWindowController_.get(), &WindowController::aboutRequested, this, &AppDelegate::openAboutWindow);
    // Before the main window shows: the parent controller does not know its window yet.
    parentViewController_->setDemoMode(demoMode_);
    // Before the analyzer is looked for, so that no removal after the look goes unseen. Demo mode
    // has no use for port events.
    if (!demoMode_ && services_.ports)
        services_.ports->startWatching();
    ErrorLog::sharedInstance().resetLogFile();
}

void AppDelegate::applicationDidFinishLaunching()
{
    // Nothing to show if applicationWillFinishLaunching has not run first.
    if (!splashWindowController_)
        return;
    splashWindowController_->show();
    splashWindowController_->raise();
    splashWindowController_->startProgressBar([this] {
        // Queued, so the splash closes and the main window shows on this object's thread, whatever
        // thread runs the callback.
        QMetaObject::invokeMethod(
            this,
            [this] {
                splashWindowController_->close();
                if (mainWindowController_)
                    mainWindowController_->show();
            },
            Qt::QueuedConnection);
    });
}

void AppDelegate::openAboutWindow()
{
    // Each call makes a new window; the assignment destroys any earlier one.
    aboutWindowController_ = std::make_unique<AboutWindowController>(services_.info);
    aboutWindowController_->show();
    WindowPlacement::centreOver(aboutWindowController_.get(), mainWindowController_.get());
    aboutWindowController_->raise();
}
