/*
 * Provides test fakes for the shell's seams: the analyzer link, modes with and without report and
 * trace menus, the serial port list and the monitored list editors. The link and every mode hold a
 * reference to the same EventLog and append short text entries to it, so one vector shows the
 * interleaving of link, mode and window calls. The link keeps the scan completion and the failure
 * handler, and tests trigger them later with completeStart and fail. Modes react to prepareForScan
 * according to onStart, and they log the start button's state when limits arrive.
 */
#pragma once

#include "device/AnalyzerPorts.h"
#include "device/RFEDataSource.h"
#include "modes/ChildViewController.h"
#include "modes/MainWindowControls.h"
#include "modes/ModeParent.h"
#include "modes/PDFReportSource.h"
#include "modes/TraceMenuTarget.h"
#include "monitoring/MonitoredListEditors.h"
#include "platform/dispatch/SerialQueue.h"
#include "shell/ParentViewController.h"
#include "support/FakeDialogs.h"
#include "support/FakeWorkspace.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Fakes at the shell's seams. Every fake writes what it is asked to do into one shared event log,
// so that tests can check the order of calls across the link, the modes and the window.
using EventLog = std::vector<std::string>;

// Gives log-ready text for the start/stop button, or "no window" when the widget is not inside a
// main window.
inline std::string startStopState(const QWidget* anyWidget)
{
    MainWindowControls* window = MainWindowControls::of(anyWidget);
    if (!window)
        return "no window";
    return window->startStopButton()->isEnabled() ? "button enabled" : "button disabled";
}

class FakeLink : public RFEDataSource {
public:
    explicit FakeLink(EventLog& log, std::optional<RFEProperties> limits = std::nullopt)
        : log_(log)
        , limits_(limits)
    {
    }

    std::shared_ptr<SubscanDelegate> subscanDelegate() const override { return delegate_; }
    void setSubscanDelegate(std::shared_ptr<SubscanDelegate> delegate) override
    {
        log_.push_back("link: set delegate");
        delegate_ = std::move(delegate);
    }
    SerialQueue& readingQueue() override { return reading_; }
    SerialQueue& writingQueue() override { return writing_; }
    RFEConfiguration currentRFEConfiguration() const override { return {}; }
    std::optional<RFEProperties> rfeProperties() const override { return limits_; }
    std::shared_ptr<SubscanningProperties> subscanningProperties() const override { return nullptr; }
    // Reports that reading should not continue, so nothing keeps the fake reading on its own.
    bool continueReading() const override { return false; }
    void startNewScan(
        uint64_t startHz, uint64_t stopHz, uint64_t rbwHz, std::function<void()> completion) override
    {
        // With FakeMode's values, this entry reads "link: start 100000000 200000000 50000".
        log_.push_back("link: start " + std::to_string(startHz) + " " + std::to_string(stopHz) + " "
            + std::to_string(rbwHz));
        // Stores the completion without running it, so a test chooses when setup finishes by
        // calling completeStart.
        completion_ = std::move(completion);
    }
    void changeConfiguration(uint64_t, uint64_t) override { }
    void nextSubscan() override { }
    void stopReadingData() override { log_.push_back("link: stop reading"); }
    void cancelAllQueueOperations() override { log_.push_back("link: cancel"); }
    void setFailureHandler(FailureHandler handler) override
    {
        failureHandler_ = std::move(handler);
        // A failure from before the handler was set is handed over at once.
        if (failureHandler_ && pendingFailure)
            failureHandler_(*std::exchange(pendingFailure, std::nullopt));
    }

    // What the link would do on the main queue once the scan is set up.
    void completeStart()
    {
        // Taking the completion out means a second call does nothing.
        if (auto completion = std::exchange(completion_, nullptr))
            completion();
    }
    // With no handler set, the failure is dropped; it does not go into pendingFailure.
    void fail(const QString& reason)
    {
        if (failureHandler_)
            failureHandler_(reason);
    }
    void setLimits(std::optional<RFEProperties> limits) { limits_ = limits; }

    // Set by a test (or by the fixture from failureOfSerialLinks) before the shell installs its
    // handler, to simulate a link that failed early.
    std::optional<QString> pendingFailure;

private:
    EventLog& log_;
    std::optional<RFEProperties> limits_;
    std::shared_ptr<SubscanDelegate> delegate_;
    std::function<void()> completion_;
    FailureHandler failureHandler_;
    SerialQueue reading_ { QStringLiteral("test.reading") };
    SerialQueue writing_ { QStringLiteral("test.writing") };
};

// A mode whose view is itself and whose scan range is fixed at 100 to 200 MHz with a 50 kHz RBW;
// its setters ignore their input.
class FakeMode : public QWidget, public ChildViewController {
public:
    // Collect asks the parent to start collecting, Refuse re-enables the start button as if a
    // refusal sheet was dismissed, and Nothing only logs.
    enum class OnStart { Collect, Refuse, Nothing };

    FakeMode(int index, EventLog& log)
        : index_(index)
        , log_(log)
    {
    }

    QWidget* view() override { return this; }
    std::optional<std::uint64_t> startFrequencyHz() const override { return 100'000'000; }
    void setStartFrequencyHz(std::optional<std::uint64_t>) override { }
    std::optional<std::uint64_t> stopFrequencyHz() const override { return 200'000'000; }
    void setStopFrequencyHz(std::optional<std::uint64_t>) override { }
    std::optional<std::uint64_t> rbwHz() const override { return 50'000; }
    void setRbwHz(std::optional<std::uint64_t>) override { }
    std::optional<RFEProperties> rfeProperties() const override { return limits; }

    void prepareForScan() override
    {
        record("prepareForScan");
        if (onStart == OnStart::Collect) {
            // A mode not attached to a parent logs prepareForScan and starts nothing.
            if (ModeParent* parent = ModeParent::of(this))
                parent->startDataCollection(getScanParameters());
        } else if (onStart == OnStart::Refuse) {
            // The refusal sheet was dismissed.
            if (MainWindowControls* window = MainWindowControls::of(this))
                window->startStopButton()->setEnabled(true);
        }
    }
    ScanParameters getScanParameters() override
    {
        // The dereferences are sound because the three getters above always return a value.
        return { { ScanParameterKey::startFrequency, *startFrequencyHz() },
            { ScanParameterKey::stopFrequency, *stopFrequencyHz() }, { ScanParameterKey::rbw, *rbwHz() } };
    }
    void refreshSettings() override
    {
        record("refreshSettings");
        if (onRefresh)
            onRefresh();
    }
    void saveCurrentSettings() override
    {
        record("saveCurrentSettings");
        if (onSave)
            onSave();
    }
    void enableScanControls() override { record("enableScanControls"); }
    void disableScanControls() override { record("disableScanControls"); }
    void scanStopped() override { record("scanStopped"); }
    void viewWillAppear() override
    {
        // Off by default so appearance calls do not crowd the log; when on, it records whether the
        // view was already visible at the time of the call.
        if (recordAppearance)
            record(
                std::string("viewWillAppear (") + (isVisibleTo(parentWidget()) ? "shown" : "hidden") + ")");
    }
    void viewDidAppear() override
    {
        if (recordAppearance)
            record(std::string("viewDidAppear (") + (isVisibleTo(parentWidget()) ? "shown" : "hidden") + ")");
    }
    void setupCharts(uint64_t, uint64_t, uint64_t, int64_t, int64_t) override { }
    void processSubscan(std::shared_ptr<const Subscan>) override { }
    void setRFEProperties(const RFEProperties& properties) override
    {
        // The button state is logged before enableStartButton runs, so a test can see whether the
        // button was enabled before the limits arrived.
        record("setRFEProperties (" + startStopState(this) + ")");
        limits = properties;
        enableStartButton();
    }

    OnStart onStart = OnStart::Collect;
    bool recordAppearance = false;
    std::optional<RFEProperties> limits;
    std::function<void()> onRefresh;
    std::function<void()> onSave;

protected:
    // Prefixes each entry with the index, giving entries such as "mode 2: prepareForScan".
    void record(const std::string& what) { log_.push_back("mode " + std::to_string(index_) + ": " + what); }

private:
    int index_;
    EventLog& log_;
};

// A monitored mode's menu side: reports only.
class FakeReportMode : public FakeMode, public PDFReportSource {
public:
    using FakeMode::FakeMode;
    void createPDFReport() override { record("createPDFReport"); }
};

// A second report mode: a mode is known by its class, so no two entries of a list share one.
class OtherFakeReportMode : public FakeReportMode {
public:
    using FakeReportMode::FakeReportMode;
};

// Spectrum analysis's menu side.
class FakeAnalysisMode : public FakeMode, public PDFReportSource, public TraceMenuTarget {
public:
    using FakeMode::FakeMode;
    void createPDFReport() override { record("createPDFReport"); }
    void exportLastTrace() override { record("exportLastTrace"); }
    void exportMaxTrace() override { record("exportMaxTrace"); }
    void compareTraces() override { record("compareTraces"); }
    void addReferenceTrace() override { record("addReferenceTrace"); }
    void removeReferenceTrace() override { record("removeReferenceTrace"); }
    void markHighestPeak() override { record("markHighestPeak"); }
    void markNextPeakLeft() override { record("markNextPeakLeft"); }
    void markNextPeakRight() override { record("markNextPeakRight"); }
    void removeAllMarkers() override { record("removeAllMarkers"); }
};

// Tests fill ports directly; watchingStarts counts startWatching calls so a test can check how
// often watching started.
class FakePorts : public AnalyzerPorts {
public:
    QList<SerialPortInfo> availablePorts() const override { return ports; }
    void startWatching() override { ++watchingStarts; }
    QList<SerialPortInfo> ports;
    int watchingStarts = 0;
};

class FakeEditors : public MonitoredListEditors {
public:
    // The delegate is stored as void* so that both editor delegate types fit one field; which is
    // "frequencies" or "bands".
    struct Opened {
        std::string which;
        QWidget* window;
        void* delegate;
        std::optional<RFEProperties> limits;
    };
    void showMonFreqsEditor(
        QWidget* window, EditMonFreqsDelegate* delegate, std::optional<RFEProperties> limits) override
    {
        opened.push_back({ "frequencies", window, delegate, limits });
    }
    void showMonBandsEditor(
        QWidget* window, EditMonBandsDelegate* delegate, std::optional<RFEProperties> limits) override
    {
        opened.push_back({ "bands", window, delegate, limits });
    }
    std::vector<Opened> opened;
};
