#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>

class ChartManager;
class ChildViewController;
class Dialogs;
class QWidget;

// One mode as the shell knows it: its class, its segment in the mode switcher, whether its view
// takes the keyboard focus when it is shown (the field its focus proxy names), how it is made,
// over the dialogs service its alerts go through, and how its report window is opened. The shell's
// list of modes (shell/ModeList) holds one entry per mode, in switcher order; a mode is known by
// its place in that list, or by its class where the list is not at hand.
struct ModeEntry {
    // Opens the mode's report window ("Create Report...") over its live chart manager, placed on
    // `window`, and returns it shown; null when the manager is none of the mode's.
    using ReportWindowMaker
        = std::function<QWidget*(const std::shared_ptr<ChartManager>& live, QWidget* window, Dialogs* dialogs)>;

    std::type_index type;
    QString title;
    bool focusWhenShown = false;
    std::function<ChildViewController*(Dialogs* dialogs)> make;
    // Empty for a mode without a report window; a mode's charts go into the windows that gather
    // several modes' charts only when it has one.
    ReportWindowMaker makeReportWindow;

    // The entry of a mode class that declares `modeTitle()` and `focusWhenShown`.
    template <class Mode> static ModeEntry of()
    {
        return { typeid(Mode), Mode::modeTitle(), Mode::focusWhenShown,
            [](Dialogs* dialogs) { return new Mode(dialogs); }, {} };
    }

    // The same, with `ReportWindow` as its report window: made on the main window over the
    // dialogs service, filled once from the mode's live chart manager (the type the mode's
    // chartManager() gives), then shown.
    template <class Mode, class ReportWindow> static ModeEntry of()
    {
        ModeEntry entry = of<Mode>();
        entry.makeReportWindow
            = [](const std::shared_ptr<ChartManager>& live, QWidget* window, Dialogs* dialogs) -> QWidget* {
            using Manager = typename decltype(std::declval<const Mode&>().chartManager())::element_type;
            const std::shared_ptr<Manager> manager = std::dynamic_pointer_cast<Manager>(live);
            if (!manager)
                return nullptr;
            auto* report = new ReportWindow(window, dialogs);
            report->loadExistingChartData(*manager);
            report->showWindow();
            return report;
        };
        return entry;
    }
};
