/*
 * Binds the monitored-bands mode to its generic base under a fixed name, and forwards the band
 * editor's dismissal to the base on the main thread.
 */
#include "monitoring/MonBandsController.h"

#include "platform/dispatch/ThreadChecks.h"

MonBandsController::MonBandsController(Dialogs* dialogs, QWidget* parent)
    : MonitoredModeOf(QStringLiteral("MonBandsController"), dialogs, parent)
{
}

void MonBandsController::editMonBandsControllerDismissed(
    std::int64_t result, const std::optional<std::vector<MonitoredBand>>& invalidBands)
{
    ASSERT_MAIN_THREAD();
    editorDismissed(result, invalidBands);
}
