#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The file choosers and alerts the shell shows. The system implementation uses window-modal file
// dialogs (sheets, opened with open()) and application-modal message boxes (exec()); tests replace it.
class ShellDialogs {
public:
    virtual ~ShellDialogs() = default;

    using FileChosen = std::function<void(std::optional<QString> path)>;

    // A sheet on `window` choosing one existing file whose name ends in "." + `suffix`. `done` gets
    // the chosen path, or nothing when the user cancels.
    virtual void chooseFileToOpen(QWidget* window, const QString& suffix, FileChosen done) = 0;

    // A sheet on `window` choosing a file to write, with "." + `suffix` added when missing.
    virtual void chooseFileToSave(QWidget* window, const QString& suffix, FileChosen done) = 0;

    // Set (non-empty), the system's warning alerts print their title and text as two lines on
    // standard error and return as if OK were pressed.
    static constexpr const char* alertsOnStandardErrorVariable = "TARNWELL_ALERTS_ON_STDERR";

    // A modal warning alert with `title` as its message, `informativeText` and one "OK" button;
    // returns when the user has pressed OK.
    virtual void runWarningAlert(QWidget* parent, const QString& title, const QString& informativeText) = 0;

    static ShellDialogs& system();
};
