#pragma once

#include "reports/ReportDialogs.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// Answers the save panel at once with `nextPath` (nothing: the user cancels) and records the
// alerts instead of showing them.
class FakeReportDialogs : public ReportDialogs {
public:
    void chooseReportFile(QWidget* window, FileChosen done) override
    {
        panelWindows.push_back(window);
        done(nextPath);
    }
    void showWarningSheet(QWidget* window, const QString& message, const QString& informativeText) override
    {
        alertWindows.push_back(window);
        alerts.emplace_back(message, informativeText);
    }

    std::optional<QString> nextPath;
    std::vector<QWidget*> panelWindows;
    std::vector<QWidget*> alertWindows;
    std::vector<std::pair<QString, QString>> alerts;
};
