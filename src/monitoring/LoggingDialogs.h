#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The sheets the logging mode shows; tests replace them.
class LoggingDialogs {
public:
    virtual ~LoggingDialogs() = default;
    // A warning sheet with one "OK" button; `dismissed` runs on the main thread once it closed.
    virtual void showWarningSheet(
        QWidget* window, const QString& message, const QString& informativeText, std::function<void()> dismissed)
        = 0;
    // A save sheet for a ".csv" file; `done` gets the path, or nothing when the user cancels.
    virtual void chooseLogFile(QWidget* window, std::function<void(std::optional<QString>)> done) = 0;

    static LoggingDialogs& system();
};
