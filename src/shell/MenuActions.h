#pragma once

#include "monitoring/EditMonBandsDelegate.h"
#include "monitoring/EditMonFreqsDelegate.h"
#include "settings/BundleInfo.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class CheckUpdatesWindowController;
class Dialogs;
class MenuActionsHost;
class MonitoredListEditors;
class QAction;
class QWidget;
class ReportWindowFactory;
class Workspace;

// The application-wide menu actions and what they do: load and save a profile, the two list
// editors, open a PDF report, help, the update check, the combined report and the chart
// thumbnails. The main window puts the actions in its menus; each is also found by its object
// name (the accessor's name: "loadProfileAction", …). The actions work on the modes of their host
// (the parent controller) and on the services they are given; those that show a window or a sheet
// do nothing until the main window has appeared. Main thread.
class MenuActions : public QObject, public EditMonFreqsDelegate, public EditMonBandsDelegate {
    Q_OBJECT
public:
    // Help and Open PDF Report when the desktop's opener fails to show the page or the file; the
    // informative texts take the address or the path as %1 and the opener's reason as %2.
    static const QString helpNotOpenedMessage;
    static const QString helpNotOpenedInformativeText;
    static const QString pdfNotOpenedMessage;
    static const QString pdfNotOpenedInformativeText;
    static const QString notAPdfInformativeText;

    // What the actions use besides their host; a null service makes its actions do nothing.
    struct Services {
        Dialogs* dialogs = nullptr;
        Workspace* workspace = nullptr;
        MonitoredListEditors* editors = nullptr;
        ReportWindowFactory* reportWindows = nullptr;
        // The help page's address and what the update check compares.
        BundleInfo info;
    };

    // Over the modes and main window of `host`, which outlives them.
    MenuActions(Services services, MenuActionsHost& host, QObject* parent = nullptr);
    ~MenuActions() override;

    void loadProfile();
    void saveProfile();
    void openPDFReport();
    // The editors open with the shown mode's limits.
    void editMonFreqs();
    void editMonBands();
    void showHelp();
    // Each check is a new window; the one before goes.
    void checkUpdate();
    // Over the charts of the modes that have scanned since start-up.
    void openCombinedReport();
    void openChartThumbnails();

    // The actions that run them, as the menus show them.
    QAction* loadProfileAction() const { return loadProfileAction_; }
    QAction* saveProfileAction() const { return saveProfileAction_; }
    QAction* openPDFReportAction() const { return openPDFReportAction_; }
    QAction* editMonFreqsAction() const { return editMonFreqsAction_; }
    QAction* editMonBandsAction() const { return editMonBandsAction_; }
    QAction* helpAction() const { return helpAction_; }
    QAction* checkUpdateAction() const { return checkUpdateAction_; }
    QAction* combinedReportAction() const { return combinedReportAction_; }
    QAction* chartThumbnailsAction() const { return chartThumbnailsAction_; }

    CheckUpdatesWindowController* checkUpdatesWC() const { return checkUpdatesWC_.get(); }

    // The editors' delegate calls: the entries Save rejected are listed in an alert.
    void editMonFreqsControllerDismissed(std::int64_t result,
        const std::optional<std::vector<MonitoredFrequency>>& invalidFrequencies) override;
    void editMonBandsControllerDismissed(
        std::int64_t result, const std::optional<std::vector<MonitoredBand>>& invalidBands) override;

private:
    QAction* addAction(const QString& name, const QString& text, void (MenuActions::*run)());
    // The profile chooser (`save`: to save one); `chosen` runs with the path unless nothing was
    // chosen, which the console is told.
    void chooseProfile(bool save, std::function<void(const QString& path)> chosen);
    QWidget* mainWindow() const;
    void alert(const QString& message, const QString& informativeText) const;

    const Services services_;
    MenuActionsHost& host_;
    QAction* loadProfileAction_ = nullptr;
    QAction* saveProfileAction_ = nullptr;
    QAction* openPDFReportAction_ = nullptr;
    QAction* editMonFreqsAction_ = nullptr;
    QAction* editMonBandsAction_ = nullptr;
    QAction* helpAction_ = nullptr;
    QAction* checkUpdateAction_ = nullptr;
    QAction* combinedReportAction_ = nullptr;
    QAction* chartThumbnailsAction_ = nullptr;
    std::unique_ptr<CheckUpdatesWindowController> checkUpdatesWC_;
};
