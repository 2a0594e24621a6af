#pragma once

#include "modes/ScanParameters.h"

#include <QWidget>
#include <cstdint>
#include <optional>

class ReportWindowFactory;

// What a mode controller calls on the parent controller that holds it. The parent controller is an
// ancestor widget of every mode's view; a mode finds it with ModeParent::of(view).
class ModeParent {
public:
    virtual ~ModeParent() = default;

    // Starts collecting data into the shown mode with "startFrequency", "stopFrequency" and "rbw".
    virtual void startDataCollection(const ScanParameters& parameters) = 0;

    // Stops the collection as the Stop button does, for a mode that cannot go on (its log cannot
    // be written); nothing when none runs.
    virtual void stopDataCollection() = 0;

    // The range last set in spectrum analysis, which the logging mode takes when it is shown.
    virtual std::optional<std::uint64_t> currentSALogStartHz() const = 0;
    virtual std::optional<std::uint64_t> currentSALogStopHz() const = 0;
    virtual void setCurrentSALogStartHz(std::optional<std::uint64_t> hz) = 0;
    virtual void setCurrentSALogStopHz(std::optional<std::uint64_t> hz) = 0;

    // Where the mode's "Create Report..." opens its report window; null while there is none.
    virtual ReportWindowFactory* reportWindowFactory() const = 0;

    // The nearest ancestor of `view` that is a ModeParent, or null.
    static ModeParent* of(const QWidget* view)
    {
        for (QWidget* w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget()) {
            if (auto* parent = dynamic_cast<ModeParent*>(w))
                return parent;
        }
        return nullptr;
    }
};
