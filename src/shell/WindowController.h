#pragma once

#include "modes/MainWindowControls.h"
#include "platform/dialogs/WindowPlacement.h"
#include "shell/MenuActions.h"

#include <QKeySequence>
#include <QLatin1String>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <memory>
#include <utility>
#include <vector>

class ChildViewController;
class QKeyEvent;
class SegmentedControl;

// The main window: the mode switcher, the Start/Stop button, the main menu built from the
// application-wide menu actions and the shown mode's items, and the idle or collecting state. It
// knows nothing of its content: mode switches and Start/Stop presses go out as signals, and
// whoever shows a mode tells it which (setShownMode).
class WindowController : public QMainWindow, public MainWindowControls {
    Q_OBJECT
public:
    // The size the window opens with when not maximized, as far as the screen has room for it
    // and the frame the window system adds (a title bar, borders).
    static constexpr QSize kPreferredSize { 1280, 800 };
    static constexpr QSize kFrameRoom = WindowPlacement::kFrameRoom;

    // The menus take `actions`' items.
    explicit WindowController(MenuActions& actions, QWidget* parent = nullptr);
    ~WindowController() override;

    MenuActions* menuActions() const { return menuActions_; }
    // The mode now shown (none: null); the Analysis items follow it.
    void setShownMode(std::weak_ptr<ChildViewController> mode);

    SegmentedControl* segmentedControl() const { return segmentedControl_; }
    QPushButton* startStopButton() const override { return startStopButton_; }

    bool isCollectingData() const { return isCollectingData_; }
    // Every assignment updates the window, also one of the value it already has.
    void setCollectingData(bool collecting);

    // Asks for the mode of the segment.
    void segmentedControlClicked(int segment);
    // Start asks for a start; Stop stops.
    void startStopButtonClicked();
    // What Stop does, when collecting; nothing otherwise.
    void stopCollecting();
    // Enables the Analysis items the shown mode serves and disables the others (an item with no
    // target does nothing); while collecting, the report, reference and comparison items stay off.
    // Runs whenever the shown mode changes and when a collection ends.
    void applyModeRule();
    // The Analysis menu's marker items and their shortcuts.
    static std::vector<std::pair<QLatin1String, QKeySequence>> markerItems();
    // Each Analysis title and the same title with its Alt-letter marked.
    static std::vector<std::pair<QLatin1String, QLatin1String>> analysisMnemonics();
    void enableStartStopButton() override;
    void disableStartStopButton() override;

    QAction* quitAction() const { return quitAction_; }
    QAction* createReportAction() const { return createReportAction_; }
    QAction* exportLastTraceAction() const { return exportLastTraceAction_; }
    QAction* exportMaxTraceAction() const { return exportMaxTraceAction_; }
    QAction* compareTracesAction() const { return compareTracesAction_; }
    QAction* addReferenceTraceAction() const { return addReferenceTraceAction_; }
    QAction* aboutAction() const { return aboutAction_; }
    // Ctrl+R, and Ctrl+1 ... for the modes in the switcher's order.
    QAction* startStopAction() const { return startStopAction_; }
    const QList<QAction*>& modeActions() const { return modeActions_; }

signals:
    void aboutRequested();
    void modeRequested(int index);
    void startRequested();
    // Before the window shows the idle state.
    void stopRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether `event` is the key of an enabled item of the window or its menus.
    bool isWindowKey(const QKeyEvent& event) const;
    // Sizes and centres the window within its screen's available area.
    void fitToScreen();
    void buildMenus(MenuActions& actions);
    void buildKeys();
    void setAnalysisItemEnabled(const QString& title, bool enabled);
    template <typename Interface> Interface* shownModeAs() const;

    SegmentedControl* segmentedControl_ = nullptr;
    QPushButton* startStopButton_ = nullptr;
    const QPointer<MenuActions> menuActions_;
    std::weak_ptr<ChildViewController> shownMode_;
    bool isCollectingData_ = false;

    QAction* quitAction_ = nullptr;
    QAction* createReportAction_ = nullptr;
    QAction* exportLastTraceAction_ = nullptr;
    QAction* exportMaxTraceAction_ = nullptr;
    QAction* compareTracesAction_ = nullptr;
    QAction* addReferenceTraceAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QAction* startStopAction_ = nullptr;
    QList<QAction*> modeActions_;
};
