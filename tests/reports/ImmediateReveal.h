#pragma once

#include "reports/ReportWindowController.h"

#include <QAbstractButton>
#include <QProgressBar>
#include <QPushButton>

namespace reportstest {

// A report window whose charts are revealed on the next turn of the event loop instead of after
// the delay; `delays` records the delays asked for.
template <class Window> class ImmediateReveal : public Window {
public:
    using Window::Window;

    void delayChartVisibility(unsigned seconds, const QList<chartkit::ChartView*>& chartViews,
        const QList<QProgressBar*>& progressIndicators, const QList<QAbstractButton*>& checkBoxes,
        QPushButton* saveButton) override
    {
        delays.push_back(seconds);
        Window::delayChartVisibility(0, chartViews, progressIndicators, checkBoxes, saveButton);
    }

    bool revealed() const { return Window::saveButton()->isEnabled(); }

    std::vector<unsigned> delays;
};

} // namespace reportstest
