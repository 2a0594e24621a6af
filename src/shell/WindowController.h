#pragma once

#include "modes/MainWindowControls.h"

#include <QMainWindow>
#include <QPointer>

class ParentViewController;
class SegmentedControl;

// The main window: the mode switcher, the Start/Stop button, the main menu, and the idle or
// collecting state. Its central widget is the parent controller, to which it passes mode switches,
// Start/Stop presses and the menu actions.
class WindowController : public QMainWindow, public MainWindowControls {
    Q_OBJECT
public:
    explicit WindowController(QWidget* parent = nullptr);

    // Makes `parent` the window's content.
    void setParentViewController(ParentViewController* parent);
    ParentViewController* parentViewController() const { return parentViewController_; }

    SegmentedControl* segmentedControl() const { return segmentedControl_; }
    QPushButton* startStopButton() const override { return startStopButton_; }

    bool isCollectingData() const { return isCollectingData_; }
    // Every assignment updates the window, also one of the value it already has.
    void setCollectingData(bool collecting);

    void segmentedControlClicked(int segment);
    void startStopButtonClicked();
    // What Stop does, when collecting; nothing otherwise.
    void stopCollecting();
    // Enables the Analysis items the shown mode serves and disables the others (an item with no
    // target does nothing); while collecting, the report, reference and comparison items stay off.
    // Runs whenever the shown mode changes and when a collection ends.
    void applyModeRule();
    void enableStartStopButton() override;
    void disableStartStopButton() override;

    QAction* loadProfileAction() const { return loadProfileAction_; }
    QAction* saveProfileAction() const { return saveProfileAction_; }
    QAction* openPDFReportAction() const { return openPDFReportAction_; }
    QAction* quitAction() const { return quitAction_; }
    QAction* createReportAction() const { return createReportAction_; }
    QAction* exportLastTraceAction() const { return exportLastTraceAction_; }
    QAction* exportMaxTraceAction() const { return exportMaxTraceAction_; }
    QAction* compareTracesAction() const { return compareTracesAction_; }
    QAction* addReferenceTraceAction() const { return addReferenceTraceAction_; }
    QAction* combinedReportAction() const { return combinedReportAction_; }
    QAction* chartThumbnailsAction() const { return chartThumbnailsAction_; }
    QAction* editMonFreqsAction() const { return editMonFreqsAction_; }
    QAction* editMonBandsAction() const { return editMonBandsAction_; }
    QAction* helpAction() const { return helpAction_; }
    QAction* checkUpdateAction() const { return checkUpdateAction_; }
    QAction* aboutAction() const { return aboutAction_; }

signals:
    void aboutRequested();

private:
    void buildMenus();
    void setAnalysisItemEnabled(const QString& title, bool enabled);
    template <typename Interface> Interface* shownModeAs() const;

    SegmentedControl* segmentedControl_ = nullptr;
    QPushButton* startStopButton_ = nullptr;
    QPointer<ParentViewController> parentViewController_;
    bool isCollectingData_ = false;

    QAction* loadProfileAction_ = nullptr;
    QAction* saveProfileAction_ = nullptr;
    QAction* openPDFReportAction_ = nullptr;
    QAction* quitAction_ = nullptr;
    QAction* createReportAction_ = nullptr;
    QAction* exportLastTraceAction_ = nullptr;
    QAction* exportMaxTraceAction_ = nullptr;
    QAction* compareTracesAction_ = nullptr;
    QAction* addReferenceTraceAction_ = nullptr;
    QAction* combinedReportAction_ = nullptr;
    QAction* chartThumbnailsAction_ = nullptr;
    QAction* editMonFreqsAction_ = nullptr;
    QAction* editMonBandsAction_ = nullptr;
    QAction* helpAction_ = nullptr;
    QAction* checkUpdateAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
};
