#pragma once

#include "modes/ModeKind.h"
#include "modes/ReportWindowFactory.h"

#include <QWidget>
#include <memory>
#include <vector>

// The report windows a mode asks for, recorded instead of opened.
class RecordingReportWindows : public ReportWindowFactory {
public:
    struct Opened {
        ModeKind kind;
        std::shared_ptr<ChartManager> chartManager;
        QWidget* window;
    };
    void openReportWindow(ModeKind kind, std::shared_ptr<ChartManager> chartManager, QWidget* window) override
    {
        opened.push_back({ kind, std::move(chartManager), window });
    }
    std::vector<Opened> opened;
};
