#pragma once

#include "shell/ParentViewController.h"

#include <QObject>
#include <QPointer>
#include <memory>

class AboutWindowController;
class SplashWindowController;
class WindowController;

// Starts the application: prepares the splash and the main window, empties the error log, hands
// the run mode to the parent controller, shows the splash above all windows while its bar runs,
// then replaces it by the main window. Also opens the About window.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    AppDelegate(bool demoMode, ParentViewController::Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    void openAboutWindow();

    SplashWindowController* splashWindowController() const { return splashWindowController_.get(); }
    WindowController* mainWindowController() const { return mainWindowController_.get(); }
    // The main window's content.
    ParentViewController* parentViewController() const { return parentViewController_; }
    AboutWindowController* aboutWindowController() const { return aboutWindowController_.get(); }

private:
    bool demoMode_;
    ParentViewController::Services services_;
    std::unique_ptr<WindowController> mainWindowController_;
    QPointer<ParentViewController> parentViewController_;
    std::unique_ptr<AboutWindowController> aboutWindowController_;
    // Last, so that it goes first: its worker thread posts to this object.
    std::unique_ptr<SplashWindowController> splashWindowController_;
};
