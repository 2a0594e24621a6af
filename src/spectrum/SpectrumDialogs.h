#pragma once

#include <QString>
#include <functional>

class QWidget;

// The alerts spectrum analysis shows. The system implementation opens window-modal message boxes
// (sheets) with open(), so the caller returns at once; tests replace it.
class SpectrumDialogs {
public:
    virtual ~SpectrumDialogs() = default;

    // A warning sheet on `window` with `message`, `informativeText` (none when empty) and one "OK"
    // button. `dismissed` runs on the main thread once the sheet has closed.
    virtual void showWarningSheet(QWidget* window, const QString& message, const QString& informativeText,
        std::function<void()> dismissed)
        = 0;

    static SpectrumDialogs& system();
};
