#pragma once

#include "monitoring/MonitoredAlert.h"

#include <functional>

class QWidget;

// The alerts of the monitoring modes, always with plain-text texts (they may hold typed text).
// The system implementation opens real message boxes; tests replace it.
class MonitoringDialogs {
public:
    virtual ~MonitoringDialogs() = default;

    // A warning sheet on `window` with one "OK" button; returns at once. `dismissed`, when given,
    // runs on the main thread once the sheet has closed.
    virtual void showWarningSheet(
        QWidget* window, const MonitoredAlert& alert, std::function<void()> dismissed)
        = 0;

    // A modal warning alert with one "OK" button; returns when the user has pressed it.
    virtual void runWarningAlert(QWidget* parent, const MonitoredAlert& alert) = 0;

    static MonitoringDialogs& system();
};
