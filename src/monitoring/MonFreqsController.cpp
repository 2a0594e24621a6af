/*
 * Binds the monitored-frequencies mode to its generic base under a fixed name, and forwards the
 * frequency editor's dismissal to the base on the main thread.
 */
#include "monitoring/MonFreqsController.h"

#include "platform/dispatch/ThreadChecks.h"

MonFreqsController::MonFreqsController(Dialogs* dialogs, QWidget* parent)
    : MonitoredModeOf(QStringLiteral("MonFreqsController"), dialogs, parent)
{
}

void MonFreqsController::editMonFreqsControllerDismissed(
    std::int64_t result, const std::optional<std::vector<MonitoredFrequency>>& invalidFrequencies)
{
    ASSERT_MAIN_THREAD();
    editorDismissed(result, invalidFrequencies);
}
