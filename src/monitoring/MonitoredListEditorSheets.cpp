/*
 * Each method passes the window, delegate and limits unchanged to the matching view controller's
 * show. system hands out one shared instance, which is created on first use.
 */
#include "monitoring/MonitoredListEditorSheets.h"

#include "monitoring/EditMonBandsViewController.h"
#include "monitoring/EditMonFreqsViewController.h"

void MonitoredListEditorSheets::showMonFreqsEditor(
    QWidget* window, EditMonFreqsDelegate* delegate, std::optional<RFEProperties> limits)
{
    EditMonFreqsViewController::show(window, delegate, std::move(limits));
}

void MonitoredListEditorSheets::showMonBandsEditor(
    QWidget* window, EditMonBandsDelegate* delegate, std::optional<RFEProperties> limits)
{
    EditMonBandsViewController::show(window, delegate, std::move(limits));
}

MonitoredListEditorSheets& MonitoredListEditorSheets::system()
{
    static MonitoredListEditorSheets sheets;
    return sheets;
}
