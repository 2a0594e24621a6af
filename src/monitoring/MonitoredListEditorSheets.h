/*
 * Implements MonitoredListEditors for the frequencies and bands editors, and system gives a single
 * shared instance so callers need not make their own.
 */
#pragma once

#include "monitoring/MonitoredListEditors.h"

// Opens the real editors as sheets.
class MonitoredListEditorSheets final : public MonitoredListEditors {
public:
    void showMonFreqsEditor(
        QWidget* window, EditMonFreqsDelegate* delegate, std::optional<RFEProperties> limits) override;
    void showMonBandsEditor(
        QWidget* window, EditMonBandsDelegate* delegate, std::optional<RFEProperties> limits) override;

    static MonitoredListEditorSheets& system();
};
