/*
 * Builds the main window around a mode switcher and a Start/Stop button. The constructor builds
 * the toolbar, the menus and the window-level shortcuts, then filters key events application-wide
 * so the window's shortcuts win over text fields. Presses leave as signals; setShownMode and
 * setCollectingData feed state back in. applyModeRule turns the Analysis items on or off from the
 * shown mode's interfaces and the collecting flag. Menu handlers look up the shown mode through a
 * weak pointer each time they fire, so switching modes needs no reconnection.
 */
#include "shell/WindowController.h"

#include "modes/ChildViewController.h"
#include "modes/MainMenu.h"
#include "modes/PDFReportSource.h"
#include "modes/TraceMenuTarget.h"
#include "shell/ApplicationIcon.h"
#include "shell/MenuActions.h"
#include "shell/MnemonicMenu.h"
#include "shell/ModeList.h"
#include "shell/SegmentedControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

WindowController::WindowController(MenuActions& actions, QWidget* parent)
    : QMainWindow(parent)
    , menuActions_(&actions)
{
    setObjectName(QStringLiteral("mainWindowController"));
    setWindowTitle(QStringLiteral("Tarnwell"));
    setWindowIcon(ApplicationIcon::icon());

    segmentedControl_ = new SegmentedControl(ModeList::titles(), this);
    segmentedControl_->setSelectedSegment(ModeList::firstShown);
    // No accessible name of its own: it is announced by the title it shows, "Start" or "Stop".
    startStopButton_ = new QPushButton(QStringLiteral("Start"), this);
    startStopButton_->setMinimumWidth(96);
    // Starts disabled; enableStartStopButton or a stop enables it.
    startStopButton_->setEnabled(false);
    connect(segmentedControl_, &SegmentedControl::segmentClicked, this,
        &WindowController::segmentedControlClicked);
    connect(startStopButton_, &QPushButton::clicked, this, &WindowController::startStopButtonClicked);

    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 4, 8, 4);
    // The stretches on both sides centre the switcher, and the button sits at the right end.
    barLayout->addStretch();
    barLayout->addWidget(segmentedControl_);
    barLayout->addStretch();
    barLayout->addWidget(startStopButton_);
    auto* toolBar = addToolBar(tr("Controls"));
    toolBar->setObjectName(QStringLiteral("controls"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    // Hidden, and with no context menu (below) there is no way to hide the bar.
    toolBar->toggleViewAction()->setVisible(false);
    toolBar->addWidget(bar);
    // Shown when the window is too narrow for the bar.
    if (auto* more = toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(tr("More Controls"));
    setContextMenuPolicy(Qt::NoContextMenu);

    buildMenus(actions);
    buildKeys();
    // A text field takes some of the window's keys as editing keys (Ctrl+E, Ctrl+Left, ...)
    // before a shortcut sees them; the window asks first.
    qApp->installEventFilter(this);
    // The unmaximized geometry is set first, so leaving the maximized state returns to a size that
    // fits.
    fitToScreen();
    setWindowState(Qt::WindowMaximized);
}

bool WindowController::eventFilter(QObject* watched, QEvent* event)
{
    // Only takes shortcut overrides for widgets inside this window, and only for keys owned by an
    // enabled, visible item of the window or its menus; everything else goes to the base class.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this && isWindowKey(*static_cast<QKeyEvent*>(event))) {
        // Not accepted, the key goes on to the shortcut; the field never sees it.
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool WindowController::isWindowKey(const QKeyEvent& event) const
{
    const QKeySequence pressed(
        QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(event.key())));
    QList<QAction*> items = actions();
    // Only the first level of each top-level menu is gathered; the window's own actions cover
    // Ctrl+R and the mode keys.
    for (QAction* menu : menuBar()->actions()) {
        if (menu->menu())
            items << menu->menu()->actions();
    }
    return std::any_of(items.cbegin(), items.cend(), [&](const QAction* item) {
        // A disabled or hidden item does not claim its key, which then goes on to the focused
        // widget.
        return item->isEnabled() && item->isVisible() && item->shortcuts().contains(pressed);
    });
}

void WindowController::fitToScreen()
{
    // At a large scale (QT_SCALE_FACTOR=2 on 1920 × 1080) the screen offers less than the size
    // the window would like; unmaximized, or without a window manager to maximize it, it must
    // still lie on the screen whole, its frame included.
    const QRect available = screen()->availableGeometry();
    // Example: at scale 2 a 1920 × 1080 screen is 960 × 540 logical at most, so 1280 × 800 is
    // bounded to what is left after kFrameRoom is taken off.
    const QSize room = available.size() - kFrameRoom;
    // alignedRect centres the bounded size inside the available area, following the layout
    // direction.
    setGeometry(QStyle::alignedRect(
        layoutDirection(), Qt::AlignCenter, kPreferredSize.boundedTo(room), available));
}

void WindowController::buildKeys()
{
    // The button's own shortcut would be reset by every Start/Stop text change; a window action
    // presses it instead, and a disabled button ignores the press.
    startStopAction_ = new QAction(tr("Start/Stop"), this);
    startStopAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // Active whenever this window is the active one.
    startStopAction_->setShortcutContext(Qt::WindowShortcut);
    connect(startStopAction_, &QAction::triggered, startStopButton_, &QAbstractButton::click);
    addAction(startStopAction_);
    startStopButton_->setToolTip(
        tr("Start/Stop (%1)").arg(startStopAction_->shortcut().toString(QKeySequence::NativeText)));

    // Ctrl+1 ... in the switcher's order, as far as there are digits.
    const int count = std::min(segmentedControl_->segmentCount(), 9);
    for (int segment = 0; segment < count; ++segment) {
        auto* action = new QAction(segmentedControl_->segment(segment)->text(), this);
        // Key_1 to Key_9 are consecutive codes, so Key_1 + 8 is Key_9.
        action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + segment)));
        connect(action, &QAction::triggered, segmentedControl_->segment(segment), &QAbstractButton::click);
        addAction(action);
        // Kept so that setCollectingData can switch them off together with the switcher.
        modeActions_.push_back(action);
    }
}

WindowController::~WindowController() = default;

void WindowController::buildMenus(MenuActions& actions)
{
    // In the order of MainMenuItem; the modes find the Analysis menu by its place.
    QMenu* file = menuBar()->addMenu(tr("&File"));
    // The shared actions get their menu texts and standard keys here; QKeySequence::Open and Save
    // map to the platform's usual keys.
    actions.loadProfileAction()->setText(QStringLiteral("&Load Profile..."));
    actions.saveProfileAction()->setText(QStringLiteral("&Save Profile..."));
    actions.openPDFReportAction()->setText(QStringLiteral("&Open PDF Report..."));
    actions.loadProfileAction()->setShortcut(QKeySequence::Open);
    actions.saveProfileAction()->setShortcut(QKeySequence::Save);
    file->addAction(actions.loadProfileAction());
    file->addAction(actions.saveProfileAction());
    file->addSeparator();
    file->addAction(actions.openPDFReportAction());
    file->addSeparator();
    quitAction_ = file->addAction(QStringLiteral("&Quit"));
    quitAction_->setShortcut(QKeySequence::Quit);
    // QuitRole lets Qt move the item to the application menu on macOS.
    quitAction_->setMenuRole(QAction::QuitRole);

    auto* analysis = new MnemonicMenu(tr("&Analysis"), this);
    menuBar()->addMenu(analysis);
    // The items keep their titles, which the modes look for; they are drawn with their letters.
    for (const auto& [title, marked] : analysisMnemonics())
        analysis->setMarkedText(title, marked);
    // Each item's text is its AnalysisMenuTitle, which setAnalysisItemEnabled and the marker
    // wiring below match on.
    createReportAction_ = analysis->addAction(AnalysisMenuTitle::createReport);
    analysis->addSeparator();
    exportLastTraceAction_ = analysis->addAction(AnalysisMenuTitle::exportLastTrace);
    exportMaxTraceAction_ = analysis->addAction(AnalysisMenuTitle::exportMaxTrace);
    analysis->addSeparator();
    compareTracesAction_ = analysis->addAction(AnalysisMenuTitle::compareTraces);
    addReferenceTraceAction_ = analysis->addAction(AnalysisMenuTitle::addReferenceTrace);
    analysis->addSeparator();
    // The marker items are not stored; they are found again by title when they are wired below.
    for (const auto& [title, key] : markerItems())
        analysis->addAction(title)->setShortcut(key);
    analysis->addSeparator();
    analysis->addAction(actions.combinedReportAction());
    analysis->addAction(actions.chartThumbnailsAction());

    createReportAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // Ctrl+E is also an editing key in text fields; the application-wide event filter lets this
    // item win.
    exportLastTraceAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));

    QMenu* monitor = menuBar()->addMenu(tr("&Monitor"));
    actions.editMonFreqsAction()->setText(QStringLiteral("Edit Monitored &Frequencies..."));
    actions.editMonBandsAction()->setText(QStringLiteral("Edit Monitored &Bands..."));
    actions.editMonFreqsAction()->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    actions.editMonBandsAction()->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    monitor->addAction(actions.editMonFreqsAction());
    monitor->addAction(actions.editMonBandsAction());

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    actions.helpAction()->setText(QStringLiteral("Tarnwell &Help"));
    actions.checkUpdateAction()->setText(QStringLiteral("&Check for Updates..."));
    help->addAction(actions.helpAction());
    help->addAction(actions.checkUpdateAction());
    aboutAction_ = help->addAction(QStringLiteral("&About Tarnwell"));
    aboutAction_->setMenuRole(QAction::AboutRole);

    // An item the shown mode cannot serve does nothing.
    connect(createReportAction_, &QAction::triggered, this, [this] {
        if (auto* mode = shownModeAs<PDFReportSource>())
            mode->createPDFReport();
    });
    // Wires one item to one TraceMenuTarget method through a member pointer, so no item needs a
    // lambda of its own.
    auto toTraceTarget = [this](QAction* action, void (TraceMenuTarget::*method)()) {
        connect(action, &QAction::triggered, this, [this, method] {
            if (auto* mode = shownModeAs<TraceMenuTarget>())
                (mode->*method)();
        });
    };
    toTraceTarget(exportLastTraceAction_, &TraceMenuTarget::exportLastTrace);
    toTraceTarget(exportMaxTraceAction_, &TraceMenuTarget::exportMaxTrace);
    toTraceTarget(compareTracesAction_, &TraceMenuTarget::compareTraces);
    toTraceTarget(addReferenceTraceAction_, &TraceMenuTarget::addReferenceTrace);
    const std::pair<QLatin1String, void (TraceMenuTarget::*)()> markerMethods[] = {
        { AnalysisMenuTitle::markerAtHighestPeak, &TraceMenuTarget::markHighestPeak },
        { AnalysisMenuTitle::markerAtNextPeakLeft, &TraceMenuTarget::markNextPeakLeft },
        { AnalysisMenuTitle::markerAtNextPeakRight, &TraceMenuTarget::markNextPeakRight },
        { AnalysisMenuTitle::removeAllMarkers, &TraceMenuTarget::removeAllMarkers },
    };
    // Every Analysis item is checked against the four titles; an item that matches none, such as a
    // separator, is left unwired.
    for (QAction* item : analysis->actions())
        for (const auto& [title, method] : markerMethods)
            if (item->text() == title)
                toTraceTarget(item, method);
    connect(aboutAction_, &QAction::triggered, this, &WindowController::aboutRequested);
    // Queued, so quit runs only after the triggered handlers have returned to the event loop.
    connect(quitAction_, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    // No mode is shown yet.
    applyModeRule();
}

template <typename Interface> Interface* WindowController::shownModeAs() const
{
    // Gives null for an expired or null mode, and for a mode that does not implement Interface,
    // which dynamic_cast decides.
    const std::shared_ptr<ChildViewController> mode = shownMode_.lock();
    return mode ? dynamic_cast<Interface*>(mode.get()) : nullptr;
}

void WindowController::setShownMode(std::weak_ptr<ChildViewController> mode)
{
    shownMode_ = std::move(mode);
    // The Analysis items change with the mode at once.
    applyModeRule();
}

void WindowController::setAnalysisItemEnabled(const QString& title, bool enabled)
{
    // Passes one title at a time through the list form of MainWindowControls.
    MainWindowControls::setAnalysisItemsEnabled(this, { title }, enabled);
}

void WindowController::segmentedControlClicked(int segment)
{
    emit modeRequested(segment);
    // With direct connections, the receivers of modeRequested run inside emit, so the rule sees
    // any mode they set.
    applyModeRule();
}

void WindowController::startStopButtonClicked()
{
    // Disabled first, so a second press cannot send a second request before the first has an
    // answer.
    startStopButton_->setEnabled(false);
    if (!isCollectingData_) {
        // Enabled again by the scan start's completion, or by the mode when it refuses.
        emit startRequested();
        return;
    }
    // When collecting, a press stops at once; no answer is awaited.
    stopCollecting();
}

void WindowController::stopCollecting()
{
    // Acts as a guard: a second call, or a call while idle, emits nothing.
    if (!isCollectingData_)
        return;
    // Emitted while the window still shows the collecting state.
    emit stopRequested();
    setCollectingData(false);
    startStopButton_->setEnabled(true);
}

void WindowController::setCollectingData(bool collecting)
{
    isCollectingData_ = collecting;
    // The switcher and the Ctrl+digit keys are off while collecting, so the mode cannot change
    // under a scan.
    segmentedControl_->setEnabled(!collecting);
    for (QAction* action : modeActions_)
        action->setEnabled(!collecting);
    startStopButton_->setText(collecting ? QStringLiteral("Stop") : QStringLiteral("Start"));
    // A profile loaded mid-scan would re-plan the charts under the running scan.
    if (menuActions_)
        menuActions_->loadProfileAction()->setEnabled(!collecting);
    if (collecting) {
        // Switched off directly, removeReferenceTrace included, which applyModeRule never touches;
        // the export and marker items keep their state.
        MainWindowControls::setAnalysisItemsEnabled(this,
            { AnalysisMenuTitle::createReport, AnalysisMenuTitle::compareTraces,
                AnalysisMenuTitle::addReferenceTrace, AnalysisMenuTitle::removeReferenceTrace,
                AnalysisMenuTitle::combinedReport, AnalysisMenuTitle::chartThumbnails },
            false);
        return;
    }
    // Back to idle: removeReferenceTrace is restored here because the rule does not manage it, and
    // then the rule decides the rest.
    setAnalysisItemEnabled(AnalysisMenuTitle::removeReferenceTrace, true);
    applyModeRule();
}

std::vector<std::pair<QLatin1String, QLatin1String>> WindowController::analysisMnemonics()
{
    // The '&' in each marked text picks the Alt-letter; the unmarked titles are what the code
    // matches on.
    return { { AnalysisMenuTitle::createReport, QLatin1String("&Create Report...") },
        { AnalysisMenuTitle::exportLastTrace, QLatin1String("&Export Last Trace...") },
        { AnalysisMenuTitle::exportMaxTrace, QLatin1String("Export &Max Hold Trace...") },
        { AnalysisMenuTitle::compareTraces, QLatin1String("Com&pare Traces...") },
        { AnalysisMenuTitle::addReferenceTrace, QLatin1String("&Add Reference Trace...") },
        { AnalysisMenuTitle::removeReferenceTrace, QLatin1String("&Remove Reference Trace") },
        { AnalysisMenuTitle::markerAtHighestPeak, QLatin1String("Marker at &Highest Peak") },
        { AnalysisMenuTitle::markerAtNextPeakLeft, QLatin1String("Marker at Next Peak &Left") },
        { AnalysisMenuTitle::markerAtNextPeakRight, QLatin1String("Marker at Next Peak R&ight") },
        { AnalysisMenuTitle::removeAllMarkers, QLatin1String("Remove All Mar&kers") },
        { AnalysisMenuTitle::combinedReport, QLatin1String("Com&bined Report...") },
        { AnalysisMenuTitle::chartThumbnails, QLatin1String("Chart &Thumbnails...") } };
}

std::vector<std::pair<QLatin1String, QKeySequence>> WindowController::markerItems()
{
    // Ctrl with the arrows and with Delete; these are also text-field editing keys, which the
    // event filter takes while the item is enabled.
    return { { AnalysisMenuTitle::markerAtHighestPeak, QKeySequence(Qt::CTRL | Qt::Key_Up) },
        { AnalysisMenuTitle::markerAtNextPeakLeft, QKeySequence(Qt::CTRL | Qt::Key_Left) },
        { AnalysisMenuTitle::markerAtNextPeakRight, QKeySequence(Qt::CTRL | Qt::Key_Right) },
        { AnalysisMenuTitle::removeAllMarkers, QKeySequence(Qt::CTRL | Qt::Key_Delete) } };
}

void WindowController::applyModeRule()
{
    // Example: a mode with traces but no PDF reports, while collecting, keeps its export and
    // marker items and loses report, compare and add-reference.
    const bool idle = !isCollectingData_;
    const bool reports = shownModeAs<PDFReportSource>() != nullptr;
    const bool traces = shownModeAs<TraceMenuTarget>() != nullptr;
    setAnalysisItemEnabled(AnalysisMenuTitle::createReport, reports && idle);
    setAnalysisItemEnabled(AnalysisMenuTitle::exportLastTrace, traces);
    setAnalysisItemEnabled(AnalysisMenuTitle::exportMaxTrace, traces);
    // A comparison replaces the charted plan, so it also waits until no scan runs.
    setAnalysisItemEnabled(AnalysisMenuTitle::compareTraces, traces && idle);
    setAnalysisItemEnabled(AnalysisMenuTitle::addReferenceTrace, traces && idle);
    for (const auto& item : markerItems())
        setAnalysisItemEnabled(item.first, traces);
    // Snapshots of every mode's charts, like the mode's own report, are taken between scans.
    setAnalysisItemEnabled(AnalysisMenuTitle::combinedReport, idle);
    setAnalysisItemEnabled(AnalysisMenuTitle::chartThumbnails, idle);
}

void WindowController::enableStartStopButton()
{
    // This is the MainWindowControls hook for turning the button back on once a start request has
    // its outcome.
    startStopButton_->setEnabled(true);
}

void WindowController::disableStartStopButton()
{
    startStopButton_->setEnabled(false);
}
