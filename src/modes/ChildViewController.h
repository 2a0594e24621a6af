#pragma once

#include "device/RFEProperties.h"
#include "device/SubscanDelegate.h"
#include "modes/ScanParameters.h"

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

// What every mode controller offers the parent controller and the menu actions. The parent never
// knows a mode's class: it takes the mode at the shown index and uses it through this interface.
// All calls come on the main thread; the inherited SubscanDelegate calls may come from a device
// link's queues (see SubscanDelegate).
//
// A mode finds the parent controller with ModeParent::of(view()) and the main window with
// MainWindowControls::of(view()).
class ChildViewController : public SubscanDelegate {
public:
    // The mode's view, which the parent places in its stacked layout. When the mode is shown the
    // parent gives this view the keyboard focus (modes 0 to 2), which a mode passes on to the
    // field that should take it (its focus proxy, or from its focusInEvent where a proxy would
    // make Tab skip the controls before the field).
    virtual QWidget* view() = 0;
    // Called by the parent when it shows the mode: before the view becomes the shown one, and
    // once it is, both before the analyzer's limits are passed on.
    virtual void viewWillAppear() { }
    virtual void viewDidAppear() { }

    // The mode's range and resolution bandwidth in hertz; absent until the mode has one.
    virtual std::optional<std::uint64_t> startFrequencyHz() const = 0;
    virtual void setStartFrequencyHz(std::optional<std::uint64_t> hz) = 0;
    virtual std::optional<std::uint64_t> stopFrequencyHz() const = 0;
    virtual void setStopFrequencyHz(std::optional<std::uint64_t> hz) = 0;
    virtual std::optional<std::uint64_t> rbwHz() const = 0;
    virtual void setRbwHz(std::optional<std::uint64_t> hz) = 0;

    // The analyzer's limits as the mode last received them through setRFEProperties.
    virtual std::optional<RFEProperties> rfeProperties() const = 0;

    // Start pressed (the Start/Stop button is already disabled): either save the settings and call
    // ModeParent::startDataCollection, or refuse with a sheet and enable the Start/Stop button
    // again when it is dismissed.
    virtual void prepareForScan() = 0;
    // Saves the settings and returns "startFrequency", "stopFrequency" and "rbw".
    virtual ScanParameters getScanParameters() = 0;
    // Re-read the settings store into the controls (after a profile was loaded).
    virtual void refreshSettings() = 0;
    // Write the controls' values to the settings store (before a profile is saved).
    virtual void saveCurrentSettings() = 0;
    virtual void enableScanControls() = 0;
    virtual void disableScanControls() = 0;
    // Through MainWindowControls::of(view()); nothing while the view is in no main window.
    virtual void enableStartButton();
    virtual void disableStartButton();
    // What a refused Start hands its sheet: turns the Start/Stop button on again once the sheet is
    // dismissed, and does nothing when the mode's view is gone by then.
    std::function<void()> enableStartButtonWhenDismissed();
    // Collection stopped: end the display of the running scan.
    virtual void scanStopped() = 0;
};
