#pragma once

#include "modes/ReportWindowFactory.h"

#include <vector>

class ChildViewController;
class QWidget;

// What the application-wide menu actions work on, which the parent controller holds: the modes,
// the shown one, the charts of the modes that have scanned, and the main window. Main thread.
class MenuActionsHost {
public:
    virtual ~MenuActionsHost() = default;

    // The modes made so far, in the mode list's order.
    virtual std::vector<ChildViewController*> modes() const = 0;
    // The shown mode; null before the first is shown.
    virtual ChildViewController* shownMode() const = 0;
    // The chart manager of each mode that has started a collection (the combined report and the
    // chart thumbnails show these).
    virtual ReportWindowFactory::ChartManagers chartManagersOfScannedModes() const = 0;
    // The main window, which carries the actions' sheets and windows; null until it has appeared.
    virtual QWidget* mainWindow() const = 0;
};
