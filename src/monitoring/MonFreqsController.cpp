#include "monitoring/MonFreqsController.h"

MonFreqsController::MonFreqsController(MonitoringDialogs* dialogs, QWidget* parent)
    : MonitoredModeOf(QStringLiteral("MonFreqsController"), dialogs, parent)
{
}

void MonFreqsController::editMonFreqsControllerDismissed(
    std::int64_t result, const std::optional<std::vector<MonitoredFrequency>>& invalidFrequencies)
{
    editorDismissed(result, invalidFrequencies);
}
