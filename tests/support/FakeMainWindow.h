/*
 * Builds a menu bar holding a File menu and an Analysis menu filled from a fixed title list, plus
 * a Start button that begins disabled. The MainWindowControls overrides only switch that one
 * button on and off, and the two lookups read the Analysis menu's current actions, so they also
 * see items a mode added or removed.
 */
#pragma once

#include "modes/MainWindowControls.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStringList>

// The main window as a mode sees it: a Start/Stop button and the Analysis menu at its place, with
// the items a mode enables, disables, adds and removes.
class FakeMainWindow : public QMainWindow, public MainWindowControls {
public:
    FakeMainWindow()
    {
        menuBar()->addMenu(QStringLiteral("File"));
        analysis = menuBar()->addMenu(QStringLiteral("Analysis"));
        for (const char* title : { "Create Report...", "", "Export Last Trace...", "Export Max Hold Trace...",
                 "", "Compare Traces...", "Add Reference Trace...", "Help for Analysis" }) {
            // An empty title adds a separator, whose text is empty, so analysisTitles lists each
            // separator as an empty string.
            if (*title)
                analysis->addAction(QString::fromLatin1(title));
            else
                analysis->addSeparator();
        }
        // Parented to the window, so Qt deletes the button along with it.
        button = new QPushButton(QStringLiteral("Start"), this);
        button->setEnabled(false);
    }
    void enableStartStopButton() override { button->setEnabled(true); }
    void disableStartStopButton() override { button->setEnabled(false); }
    QPushButton* startStopButton() const override { return button; }

    QStringList analysisTitles() const
    {
        QStringList titles;
        for (QAction* item : analysis->actions())
            titles << item->text();
        return titles;
    }
    // Matches whole text exactly, trailing "..." included; the first match wins, and null means no
    // such item.
    QAction* analysisItem(const QString& title) const
    {
        for (QAction* item : analysis->actions()) {
            if (item->text() == title)
                return item;
        }
        return nullptr;
    }

    QPushButton* button = nullptr;
    QMenu* analysis = nullptr;
};
