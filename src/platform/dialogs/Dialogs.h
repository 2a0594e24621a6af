#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Every alert and file chooser the program shows goes through this service, so that tests can
// replace it (tests/support/FakeDialogs.h) and one switch covers every alert.
//
// Texts are plain text: typed text, file names and reasons are shown as they are, never as markup.
// An empty informative text shows none. Main thread only.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    using Dismissed = std::function<void()>;
    using FileChosen = std::function<void(std::optional<QString> path)>;

    // What a file chooser offers.
    struct FileChoice {
        QString title; // the chooser's window title
        QString suffix; // without the dot: only such files are offered, and a saved name ends in it
        QString description; // names those files in the chooser's filter, e.g. "CSV files"
    };

    // Set to anything but empty or "0", every alert prints its message and informative text as two
    // lines on standard error and carries on as if OK were pressed: for tests of the whole program,
    // where nobody can press it.
    static constexpr const char* alertsOnStandardErrorVariable = "TARNWELL_ALERTS_ON_STDERR";

    // A warning sheet on `window` with one "OK" button: window-modal, returns at once.
    // `dismissed`, when given, runs on the main thread once the sheet has closed.
    virtual void showWarningSheet(QWidget* window, const QString& message, const QString& informativeText,
        Dismissed dismissed = {})
        = 0;

    // A modal warning alert with one "OK" button; returns when the user has pressed it.
    virtual void runWarningAlert(QWidget* parent, const QString& message, const QString& informativeText) = 0;

    // An information sheet on `window` with one "OK" button, as the warning sheet.
    virtual void showInformationSheet(QWidget* window, const QString& message, const QString& informativeText,
        Dismissed dismissed = {})
        = 0;

    // A sheet on `window` choosing one existing file. `done` gets its path, or nothing when the
    // user cancels.
    virtual void chooseFileToOpen(QWidget* window, const FileChoice& choice, FileChosen done) = 0;

    // A sheet on `window` choosing a file to write. The suffix is added inside the chooser to a
    // name that does not end in it ("x.txt" becomes "x.txt.csv"), so that the question whether to
    // replace an existing file names the file that will be written. `accessory`, when given, is
    // shown below the chooser's controls and owned by it; it lives until `done` has returned.
    virtual void chooseFileToSave(
        QWidget* window, const FileChoice& choice, FileChosen done, QWidget* accessory = nullptr)
        = 0;

    // The real dialogs.
    static Dialogs& system();
};
