#pragma once

#include <QString>
#include <functional>

class QWidget;

// The warning alert every part of the program shows: `message` as its title and text,
// `informativeText` below it (none when empty) and one "OK" button. Both texts are plain text, so
// typed text, file names and reasons are shown as they are, never as markup.
class WarningBox {
public:
    // A sheet on `window`: window-modal, opened with open() so the caller returns at once. `dismissed`, when given, runs on the main thread once the sheet has closed.
    static void openSheet(QWidget* window, const QString& message, const QString& informativeText,
        std::function<void()> dismissed = {});

    // A modal alert on `parent`; returns when the user has pressed OK.
    static void run(QWidget* parent, const QString& message, const QString& informativeText);
};
