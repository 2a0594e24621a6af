#pragma once

#include "modes/ReportWindowFactory.h"

// The application's report windows, one per mode kind. Until the report windows exist it opens
// nothing.
class ReportWindows : public ReportWindowFactory {
public:
    static ReportWindows& system();

    void openReportWindow(
        ModeKind kind, std::shared_ptr<ChartManager> chartManager, QWidget* window) override;
};
