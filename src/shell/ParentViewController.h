#pragma once

#include "device/AnalyzerPorts.h"
#include "device/RFEDataSource.h"
#include "modes/ModeEntry.h"
#include "modes/ModeParent.h"
#include "modes/ReportWindowFactory.h"
#include "settings/BundleInfo.h"
#include "shell/MenuActionsHost.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class ChildViewController;
class MenuActions;
class MonitoredListEditors;
class QStackedLayout;
class Dialogs;
class WindowController;
class Workspace;

// The main window's content: owns the modes (one shown at a time) and the device link, hands the
// shown mode to the link, starts and stops data collection for the Start/Stop button, and ends the
// application when no analyzer is found or it is unplugged. The application-wide menu actions
// (MenuActions) are its child and work on its modes through MenuActionsHost.
class ParentViewController : public QWidget, public ModeParent, public MenuActionsHost {
    Q_OBJECT
public:
    // What the controller works with; the defaults are the real ones where there is one.
    struct Services {
        // Never null: the ports to look through.
        AnalyzerPorts* ports = nullptr;
        std::function<std::shared_ptr<RFEDataSource>()> makeDemoLink;
        std::function<std::shared_ptr<RFEDataSource>(const SerialPortInfo& port)> makeSerialLink;
        // The modes, in switcher order (ModeList::all() in the application).
        std::vector<ModeEntry> modes;
        Dialogs* dialogs = nullptr;
        // Opens the modes' report windows; null: "Create Report..." opens nothing.
        ReportWindowFactory* reportWindows = nullptr;
        Workspace* workspace = nullptr;
        // Null until the editors exist: the two menu items then do nothing.
        MonitoredListEditors* editors = nullptr;
        // Ends the application with an exit status (reliably, also from a nested event loop).
        std::function<void(int status)> terminate;
        BundleInfo info = BundleInfo::main();
    };

    static const QString analyzerNotDetectedMessage;
    static const QString analyzerDisconnectedMessage;

    explicit ParentViewController(Services services, QWidget* parent = nullptr);
    ~ParentViewController() override;

    // Becomes the content of `window`, whose mode switches and Start/Stop presses it serves.
    void attachTo(WindowController& window);
    const Services& services() const { return services_; }
    MenuActions* menuActions() const { return menuActions_; }

    int currentChildViewControllerIndex() const { return currentChildViewControllerIndex_; }
    bool isRfExplorerAttached() const { return isRfExplorerAttached_; }
    bool isDemoMode() const { return isDemoMode_; }
    // The run mode, set before the main window is shown; true also enables the Start/Stop button
    // once the window is known.
    void setDemoMode(bool demo);
    WindowController* windowController() const;
    const std::shared_ptr<RFEDataSource>& rfeDataSource() const { return rfeDataSource_; }

    // The mode at `index`, created on the first switch; null before.
    ChildViewController* childViewController(int index) const;

    // MenuActionsHost
    ChildViewController* shownMode() const override { return childViewController(currentChildViewControllerIndex_); }
    std::vector<ChildViewController*> modes() const override;
    ReportWindowFactory::ChartManagers chartManagersOfScannedModes() const override;
    QWidget* mainWindow() const override;

    // ModeParent
    void startDataCollection(const ScanParameters& parameters) override;
    std::optional<std::uint64_t> currentSALogStartHz() const override { return currentSALogStartHz_; }
    std::optional<std::uint64_t> currentSALogStopHz() const override { return currentSALogStopHz_; }
    void setCurrentSALogStartHz(std::optional<std::uint64_t> hz) override { currentSALogStartHz_ = hz; }
    void setCurrentSALogStopHz(std::optional<std::uint64_t> hz) override { currentSALogStopHz_ = hz; }
    ReportWindowFactory* reportWindowFactory() const override { return services_.reportWindows; }
    void stopDataCollection() override;

    void switchChildViewController(int index);
    void attemptToStartScan();
    void pauseDataCollection();
    bool checkIfRfExplorerAttached();
    // A modal warning alert; then the application ends with a non-zero status. Only the first
    // call shows anything.
    void displayModalAlertAndExit(const QString& title, const QString& content);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void viewDidAppear();
    void serialPortsWereDisconnected();
    void createModes();
    void setLink(std::shared_ptr<RFEDataSource> link, const QString& portName);

    Services services_;
    QStackedLayout* stack_ = nullptr;
    // Shared with the link, which holds the shown mode as its delegate until it is detached; a
    // mode goes on the main thread, whoever lets go of it last.
    // One per entry of services_.modes once the first switch has made them.
    std::vector<std::shared_ptr<ChildViewController>> modes_;
    // The places of the modes that have started a collection.
    std::set<int> scanned_;

    int currentChildViewControllerIndex_ = -1;
    bool isRfExplorerAttached_ = false;
    bool isDemoMode_ = false;
    bool appeared_ = false;
    bool fatalAlertShown_ = false;
    QPointer<WindowController> windowController_;
    std::shared_ptr<RFEDataSource> rfeDataSource_;
    QString linkPortName_;
    std::optional<std::uint64_t> currentSALogStartHz_;
    std::optional<std::uint64_t> currentSALogStopHz_;
    MenuActions* menuActions_ = nullptr;
};
