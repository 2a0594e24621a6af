#pragma once

#include "modes/ModeKind.h"
#include "modes/ReportWindowFactory.h"

#include <QPointer>
#include <array>
#include <memory>

class Dialogs;
class ReportWindowController;

// Opens the report windows of the modes ("Create Report..."): a new window with a fresh snapshot
// of the mode's live charts each time, kept as the mode's newest report until the next one
// replaces it. A replaced window that is still shown stays open until the user closes it. The
// windows belong to the window they are placed on. Main thread.
class ModeReportWindows : public ReportWindowFactory {
public:
    explicit ModeReportWindows(Dialogs* dialogs = nullptr);
    ~ModeReportWindows() override;

    static ModeReportWindows& system();

    // Nothing for the logging mode, without a chart manager, or with a manager of another kind.
    void openReportWindow(ModeKind kind, std::shared_ptr<ChartManager> chartManager, QWidget* window) override;

    // The newest report window of a mode; null before the first.
    ReportWindowController* reportWC(ModeKind kind) const;

private:
    Dialogs* m_dialogs;
    std::array<QPointer<ReportWindowController>, modeCount> m_reportWC;
};
