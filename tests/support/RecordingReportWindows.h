/*
 * Stands in for the report-window factory: each openReportWindow call appends its mode, chart
 * manager and window to `opened` in call order, for a test to inspect.
 */
#pragma once

#include "modes/ReportWindowFactory.h"

#include <QWidget>
#include <memory>
#include <typeindex>
#include <vector>

// The report windows a mode asks for, recorded instead of opened.
class RecordingReportWindows : public ReportWindowFactory {
public:
    struct Opened {
        std::type_index mode;
        std::shared_ptr<ChartManager> chartManager;
        QWidget* window;
    };
    void openReportWindow(std::type_index mode, std::shared_ptr<ChartManager> chartManager, QWidget* window) override
    {
        opened.push_back({ mode, std::move(chartManager), window });
    }
    std::vector<Opened> opened;
};
