#pragma once

#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

// The message boxes of the dialogs service: `message` as their title and text, `informativeText`
// below it (none when empty) and one "OK" button. Both texts are plain text, so typed text, file
// names and reasons are shown as they are, never as markup. A box is at least as wide as its title
// needs in a window's title bar, beside the buttons a window manager puts there.
class WarningBox {
public:
    enum class Kind { warning, information };

    // The box, laid out and not yet shown; the caller owns it.
    static QMessageBox* make(
        QWidget* parent, const QString& message, const QString& informativeText, Kind kind = Kind::warning);

    // A sheet on `window`: window-modal, opened with open() so the caller returns at once.
    // `dismissed`, when given, runs on the main thread once the sheet has closed.
    static void openSheet(QWidget* window, const QString& message, const QString& informativeText,
        std::function<void()> dismissed = {}, Kind kind = Kind::warning);

    // A modal alert on `parent`; returns when the user has pressed OK.
    static void run(QWidget* parent, const QString& message, const QString& informativeText);
};
