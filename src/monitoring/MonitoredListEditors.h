#pragma once

#include "device/RFEProperties.h"

#include <optional>

class EditMonBandsDelegate;
class EditMonFreqsDelegate;
class QWidget;

// Opens the two monitored-list editors. Each is shown as a window-modal sheet on `window`; Save
// checks the enabled entries against `limits` (every enabled entry is rejected while there are
// none), and the editor reports to `delegate` (which may be null) before its sheet closes.
class MonitoredListEditors {
public:
    virtual ~MonitoredListEditors() = default;
    virtual void showMonFreqsEditor(
        QWidget* window, EditMonFreqsDelegate* delegate, std::optional<RFEProperties> limits)
        = 0;
    virtual void showMonBandsEditor(
        QWidget* window, EditMonBandsDelegate* delegate, std::optional<RFEProperties> limits)
        = 0;
};
