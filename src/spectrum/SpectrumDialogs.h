#pragma once

#include "settings/ExportTraceFormat.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The alerts and file choosers spectrum analysis shows. The system implementation opens
// window-modal dialogs (sheets) with open(), so the caller returns at once; tests replace it.
class SpectrumDialogs {
public:
    virtual ~SpectrumDialogs() = default;

    // A warning sheet on `window` with `message`, `informativeText` (none when empty) and one "OK"
    // button. `dismissed`, when given, runs on the main thread once the sheet has closed.
    virtual void showWarningSheet(QWidget* window, const QString& message, const QString& informativeText,
        std::function<void()> dismissed = {})
        = 0;

    // A save sheet on `window` for a ".csv" file (the suffix added when missing) with the format
    // choice. `done` gets the path and the chosen format, or no path when the user cancels.
    using ExportChosen = std::function<void(std::optional<QString> path, ExportTraceFormat format)>;
    virtual void chooseExportFile(QWidget* window, ExportChosen done) = 0;

    // An open sheet on `window` choosing one existing ".csv" file; `done` gets its path, or nothing
    // when the user cancels.
    using FileChosen = std::function<void(std::optional<QString> path)>;
    virtual void chooseTraceFile(QWidget* window, FileChosen done) = 0;

    static SpectrumDialogs& system();
};
