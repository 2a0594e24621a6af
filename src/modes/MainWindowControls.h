#pragma once

#include "modes/MainMenu.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>

// What a mode controller calls on the main window: its Start/Stop button and the menu whose items the
// modes add or remove. A mode finds it with MainWindowControls::of(view); while the view is in no
// main window that is null, and the mode's calls do nothing.
class MainWindowControls {
public:
    virtual ~MainWindowControls() = default;

    virtual void enableStartStopButton() = 0;
    virtual void disableStartStopButton() = 0;

    // The Start/Stop button itself (a mode enables it again after its refused-Start sheet closes).
    virtual QPushButton* startStopButton() const = 0;

    static MainWindowControls* of(const QWidget* view)
    {
        return view ? dynamic_cast<MainWindowControls*>(view->window()) : nullptr;
    }

    // The Analysis submenu of the main menu, where the report and trace items are; null when the
    // window of `view` has no such menu.
    static QMenu* analysisMenu(const QWidget* view)
    {
        auto* window = view ? qobject_cast<QMainWindow*>(view->window()) : nullptr;
        if (!window)
            return nullptr;
        const QList<QAction*> items = window->menuBar()->actions();
        const int index = static_cast<int>(MainMenuItem::analysis);
        return items.size() > index ? items.at(index)->menu() : nullptr;
    }

    // Enables or disables every item of the Analysis menu of `view`'s window whose title is one of
    // `titles`.
    static void setAnalysisItemsEnabled(const QWidget* view, const QStringList& titles, bool enabled)
    {
        QMenu* menu = analysisMenu(view);
        if (!menu)
            return;
        for (QAction* item : menu->actions()) {
            if (titles.contains(item->text()))
                item->setEnabled(enabled);
        }
    }
};
