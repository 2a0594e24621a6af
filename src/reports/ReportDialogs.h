#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The save panel and alerts of the report windows. The system implementation opens window-modal
// dialogs (sheets) with open(), so the caller returns at once; tests replace it.
class ReportDialogs {
public:
    virtual ~ReportDialogs() = default;

    // A save sheet on `window` for a ".pdf" file (the suffix added when missing). `done` gets the
    // path, or nothing when the user cancels.
    using FileChosen = std::function<void(std::optional<QString> path)>;
    virtual void chooseReportFile(QWidget* window, FileChosen done) = 0;

    // A warning sheet on `window` with `message`, `informativeText` and one "OK" button.
    virtual void showWarningSheet(QWidget* window, const QString& message, const QString& informativeText) = 0;

    static ReportDialogs& system();
};
