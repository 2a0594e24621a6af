/*
 * Builds the menu's actions and carries out what each one asks for. Each action is a QAction owned
 * by this object and connected to one member slot. A slot gets what it works on from services_
 * (dialogs, workspace, editors, report windows, bundle info) and from host_ (main window and
 * modes), and does nothing when a piece it needs is missing. File choices and URL opening answer
 * later through callbacks that hold a QPointer to this object and do nothing once it is gone.
 * Failures are shown as warning alerts over the main window.
 */
#include "shell/MenuActions.h"

#include "modes/ChildViewController.h"
#include "modes/MainMenu.h"
#include "monitoring/MonitoredListEditors.h"
#include "monitoring/MonitoringAlerts.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/WindowPlacement.h"
#include "settings/BundleInfo.h"
#include "settings/ConsoleOutput.h"
#include "settings/ProfileChangesText.h"
#include "settings/UserDefaultsManager.h"
#include "shell/CheckUpdatesWindowController.h"
#include "shell/MenuActionsHost.h"
#include "shell/Workspace.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <utility>

// The informative texts below are filled with arg: %1 with the place that could not be opened and,
// where there is a %2, with the failure text.
const QString MenuActions::helpNotOpenedMessage = QStringLiteral("Could Not Open Help");
const QString MenuActions::helpNotOpenedInformativeText
    = QStringLiteral("No web browser could show the help page. Its address is:\n\n%1\n\n%2");
const QString MenuActions::pdfNotOpenedMessage = QStringLiteral("Could Not Open PDF Report");
const QString MenuActions::pdfNotOpenedInformativeText
    = QStringLiteral("No application could show the PDF file. The file is:\n\n%1\n\n%2");
const QString MenuActions::notAPdfInformativeText
    = QStringLiteral("Only an existing PDF file can be opened. The item chosen is:\n\n%1");

namespace {

// The choice offered for profiles: the title, the "profile" extension and the filter's name.
Dialogs::FileChoice profileChoice(const QString& title)
{
    return { title, QStringLiteral("profile"), MenuActions::tr("Profiles") };
}

} // namespace

MenuActions::MenuActions(Services services, MenuActionsHost& host, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , host_(host)
{
    setObjectName(QStringLiteral("menuActions"));
    loadProfileAction_ = addAction(
        QStringLiteral("loadProfileAction"), QStringLiteral("Load Profile..."), &MenuActions::loadProfile);
    saveProfileAction_ = addAction(
        QStringLiteral("saveProfileAction"), QStringLiteral("Save Profile..."), &MenuActions::saveProfile);
    openPDFReportAction_ = addAction(QStringLiteral("openPDFReportAction"),
        QStringLiteral("Open PDF Report..."), &MenuActions::openPDFReport);
    editMonFreqsAction_ = addAction(QStringLiteral("editMonFreqsAction"),
        QStringLiteral("Edit Monitored Frequencies..."), &MenuActions::editMonFreqs);
    editMonBandsAction_ = addAction(QStringLiteral("editMonBandsAction"),
        QStringLiteral("Edit Monitored Bands..."), &MenuActions::editMonBands);
    helpAction_
        = addAction(QStringLiteral("helpAction"), QStringLiteral("Tarnwell Help"), &MenuActions::showHelp);
    helpAction_->setShortcut(QKeySequence::HelpContents);
    checkUpdateAction_ = addAction(QStringLiteral("checkUpdateAction"),
        QStringLiteral("Check for Updates..."), &MenuActions::checkUpdate);
    combinedReportAction_ = addAction(QStringLiteral("combinedReportAction"),
        AnalysisMenuTitle::combinedReport, &MenuActions::openCombinedReport);
    chartThumbnailsAction_ = addAction(QStringLiteral("chartThumbnailsAction"),
        AnalysisMenuTitle::chartThumbnails, &MenuActions::openChartThumbnails);
}

MenuActions::~MenuActions() = default;

// The action is parented to this object, so it lives as long as MenuActions; the object name lets
// it be found by name.
QAction* MenuActions::addAction(const QString& name, const QString& text, void (MenuActions::*run)())
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, run);
    return action;
}

QWidget* MenuActions::mainWindow() const
{
    return host_.mainWindow();
}

void MenuActions::alert(const QString& message, const QString& informativeText) const
{
    // With no dialogs service, the alert is dropped and nothing is shown.
    if (Dialogs* dialogs = services_.dialogs)
        dialogs->runWarningAlert(mainWindow(), message, informativeText);
}

// Runs chosen with the picked path. Nothing happens at all without a main window or dialogs.
void MenuActions::chooseProfile(bool save, std::function<void(const QString& path)> chosen)
{
    Dialogs* dialogs = services_.dialogs;
    if (!mainWindow() || !dialogs)
        return;
    // chosen is reached only through done, which first checks the QPointer; a cancelled choice
    // prints a line on the console instead.
    auto done = [self = QPointer(this), chosen = std::move(chosen)](std::optional<QString> path) {
        if (!self)
            return;
        if (path)
            chosen(*path);
        else
            ConsoleOutput::printLine(QStringLiteral("nothing chosen"));
    };
    if (save)
        dialogs->chooseFileToSave(mainWindow(), profileChoice(tr("Save")), std::move(done));
    else
        dialogs->chooseFileToOpen(mainWindow(), profileChoice(tr("Open")), std::move(done));
}

void MenuActions::loadProfile()
{
    chooseProfile(false, [this](const QString& path) {
        QStringList changed;
        const FileResult result = UserDefaultsManager::sharedInstance().loadProfile(path, &changed);
        // A failed load alerts with the result's message and leaves the modes untouched.
        if (!result) {
            alert(QStringLiteral("Could Not Load Profile"), result.message);
            return;
        }
        // Every mode rereads the loaded settings first; only then does a non-empty changed list,
        // filled by loadProfile, bring a second alert.
        for (ChildViewController* mode : host_.modes())
            mode->refreshSettings();
        if (!changed.isEmpty()) {
            alert(QStringLiteral("Profile Loaded with Changes"), ProfileChangesText::informativeText(changed));
        }
    });
}

void MenuActions::saveProfile()
{
    chooseProfile(true, [this](const QString& path) {
        // Each mode stores what it shows into the settings first, so the written profile holds the
        // current values.
        for (ChildViewController* mode : host_.modes())
            mode->saveCurrentSettings();
        const FileResult result = UserDefaultsManager::sharedInstance().saveProfileToPlist(path);
        if (!result)
            alert(QStringLiteral("Could Not Save Profile"), result.message);
    });
}

void MenuActions::openPDFReport()
{
    Dialogs* dialogs = services_.dialogs;
    if (!mainWindow() || !dialogs)
        return;
    const Dialogs::FileChoice pdf { tr("Open"), QStringLiteral("pdf"), tr("PDF files") };
    dialogs->chooseFileToOpen(mainWindow(), pdf, [self = QPointer(this)](std::optional<QString> path) {
        // self may be gone by the time the choice returns; then the workspace is never reached.
        Workspace* workspace = self ? self->services_.workspace : nullptr;
        if (!path || !workspace)
            return;
        // Only an existing PDF file is handed to the desktop, never a folder or another kind of file.
        const QFileInfo file(*path);
        const QString shown = QDir::toNativeSeparators(file.absoluteFilePath());
        // The suffix check ignores case, so "Report.PDF" opens; a folder or missing path gets the
        // not-a-PDF alert naming its absolute path.
        if (!file.isFile() || file.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
            self->alert(pdfNotOpenedMessage, notAPdfInformativeText.arg(shown));
        else
            workspace->openUrl(
                QUrl::fromLocalFile(file.absoluteFilePath()), [self, shown](std::optional<QString> failure) {
                    if (self && failure)
                        self->alert(pdfNotOpenedMessage, pdfNotOpenedInformativeText.arg(shown, *failure));
                });
    });
}

void MenuActions::editMonFreqs()
{
    // The editors work on the properties of the mode on show; without one, or without a window or
    // editors, nothing opens.
    ChildViewController* mode = host_.shownMode();
    if (MonitoredListEditors* editors = services_.editors; mode && mainWindow() && editors)
        editors->showMonFreqsEditor(mainWindow(), this, mode->rfeProperties());
}

void MenuActions::editMonBands()
{
    ChildViewController* mode = host_.shownMode();
    if (MonitoredListEditors* editors = services_.editors; mode && mainWindow() && editors)
        editors->showMonBandsEditor(mainWindow(), this, mode->rfeProperties());
}

void MenuActions::showHelp()
{
    // An invalid URL or a missing workspace ends here without an alert.
    const QUrl url = BundleInfo::httpsUrl(services_.info.helpURL);
    Workspace* workspace = services_.workspace;
    if (!url.isValid() || !workspace)
        return;
    workspace->openUrl(url, [self = QPointer(this), url](std::optional<QString> failure) {
        if (self && failure)
            self->alert(
                helpNotOpenedMessage, helpNotOpenedInformativeText.arg(url.toString(QUrl::FullyEncoded), *failure));
    });
}

void MenuActions::checkUpdate()
{
    Workspace* workspace = services_.workspace;
    if (!workspace)
        return;
    // Assigning a new controller destroys the one from an earlier choice, so at most one update
    // window exists, and each new one starts its own check.
    checkUpdatesWC_ = std::make_unique<CheckUpdatesWindowController>(services_.info, *workspace);
    checkUpdatesWC_->show();
    // Placed after show, centred over the main window.
    WindowPlacement::centreOver(checkUpdatesWC_.get(), mainWindow());
}

void MenuActions::openCombinedReport()
{
    // Both reports take the chart managers of the modes that have been scanned and need a main
    // window.
    if (ReportWindowFactory* reports = services_.reportWindows; reports && mainWindow())
        reports->openCombinedReport(host_.chartManagersOfScannedModes(), mainWindow());
}

void MenuActions::openChartThumbnails()
{
    if (ReportWindowFactory* reports = services_.reportWindows; reports && mainWindow())
        reports->openChartThumbnails(host_.chartManagersOfScannedModes(), mainWindow());
}

void MenuActions::editMonFreqsControllerDismissed(
    std::int64_t result, const std::optional<std::vector<MonitoredFrequency>>& invalidFrequencies)
{
    // Only result 1 with at least one invalid frequency gets an alert; every other result, and an
    // absent or empty list, shows nothing.
    if (result == 1 && invalidFrequencies && !invalidFrequencies->empty())
        alert(QStringLiteral("Invalid Monitored Frequencies"),
            MonitoringAlerts::invalidFrequencies(*invalidFrequencies).informativeText);
}

void MenuActions::editMonBandsControllerDismissed(
    std::int64_t result, const std::optional<std::vector<MonitoredBand>>& invalidBands)
{
    // The same rule as for frequencies: only result 1 with a non-empty list of invalid bands
    // alerts.
    if (result == 1 && invalidBands && !invalidBands->empty())
        alert(QStringLiteral("Invalid Monitored Bands"),
            MonitoringAlerts::invalidBands(*invalidBands).informativeText);
}
