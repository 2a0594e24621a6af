/*
 * Runs the whole application end to end over its real services and port enumeration, with only
 * dialogs and termination recorded by the fixture. launch builds the delegate, runs both launch
 * phases with no splash delay and waits for Start/Stop to come on. collect starts a scan, waits
 * for a complete spectrum trace and stops. The tests cover collecting in demo mode, an emulated
 * analyzer on a pseudo-terminal that is then unplugged, the report and thumbnail menus, the
 * monitored-list editors, and ending when no analyzer is found.
 */
#include "AnalyzerEmulator.h"
#include "ShellFakes.h"
#include "monitoring/MonitoredListEditor.h"
#include "monitoring/MonitoredListModel.h"
#include "platform/serial/SystemPortEnumerator.h"
#include "reports/ModeReportWindows.h"
#include "shell/AppDelegate.h"
#include "shell/SplashWindowController.h"
#include "shell/SystemServices.h"
#include "shell/WindowController.h"
#include "spectrum/SAChartManager.h"
#include "spectrum/SpectrumAnalysisController.h"
#include "support/FakePortEnumerator.h"

#include <QCheckBox>
#include <QPointer>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

// The application as it starts, over its real links and port watching, with only the alerts and
// the way it ends replaced.
class Application : public ::testing::Test {
protected:
    // Some tests set the shared enumerator and the extra-port variable, and both last for the
    // whole process; clearing them keeps either from reaching the next test.
    void TearDown() override
    {
        PortEnumerator::setShared(nullptr);
        qunsetenv(SystemPortEnumerator::extraPortVariable);
    }

    void launch(bool demo)
    {
        // Real services parented to owner, with the dialogs and the terminate hook then swapped
        // for recording ones.
        ParentViewController::Services services = SystemServices::make(&owner);
        services.dialogs = &dialogs;
        // Records the exit status instead of ending the test process.
        services.terminate = [this](int status) { terminations.push_back(status); };
        delegate = std::make_unique<AppDelegate>(demo, services);
        delegate->applicationWillFinishLaunching();
        delegate->splashWindowController()->setStepInterval(std::chrono::milliseconds(0));
        delegate->applicationDidFinishLaunching();
        // A fatal failure here returns only from launch, so the calling test carries on and its
        // later checks fail as well.
        ASSERT_TRUE(QTest::qWaitFor([&] { return startStop()->isEnabled(); }, 30000));
    }

    QPushButton* startStop() const { return delegate->mainWindowController()->startStopButton(); }
    ChildViewController* shownMode() const
    {
        return delegate->parentViewController()->shownMode();
    }
    // Whether sweeps have reached the shown mode, spectrum analysis: it charts complete scans.
    bool sweepsArrived() const
    {
        // Null when another mode is shown, which makes the result false.
        auto* analysis = dynamic_cast<SpectrumAnalysisController*>(shownMode());
        const std::shared_ptr<SAChartManager> charts = analysis ? analysis->chartManager() : nullptr;
        return charts && charts->getLastTrace().has_value();
    }

    // Start, some sweeps into the shown mode, Stop.
    void collect()
    {
        startStop()->click();
        // Start disables the button until the scan is running, and once it is enabled again it
        // reads Stop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return startStop()->isEnabled(); }, 30000));
        EXPECT_EQ(startStop()->text(), QStringLiteral("Stop"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return sweepsArrived(); }, 30000));
        // Stopping takes effect at once: the text and enabled state are read with no wait.
        startStop()->click();
        EXPECT_EQ(startStop()->text(), QStringLiteral("Start"));
        EXPECT_TRUE(startStop()->isEnabled());
    }

    EventLog log;
    // Built over log; it keeps every alert it is asked to show in alerts for the tests to read.
    FakeDialogs dialogs { log };
    std::vector<int> terminations;
    QObject owner;
    // Declared last so it is destroyed first, before owner and dialogs, which its services refer
    // to.
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(Application, DemoModeCollectsFromTheSimulatedAnalyzer)
{
    launch(true);
    collect();
    EXPECT_TRUE(dialogs.alerts.empty());
}

TEST_F(Application, AnAttachedAnalyzerIsUsedUntilItIsUnplugged)
{
    AnalyzerEmulator::Options options;
    // Sweeps every 5 ms, so collect sees complete scans quickly.
    options.sweepIntervalMs = 5;
    AnalyzerEmulator emulator(options);
    std::string error;
    // error holds the reason when the emulator cannot start.
    ASSERT_TRUE(emulator.start(&error)) << error;
    // The emulator's pseudo-terminal as the system's extra port, whose removal is an event.
    qputenv(SystemPortEnumerator::extraPortVariable, emulator.portPath().c_str());

    // The Start/Stop button comes on once the analyzer has reported its limits.
    launch(false);
    collect();

    // Unplugging removes the port; the app answers with an ERROR alert and exit status 1.
    emulator.unplug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.alerts.empty(); }, 30000));
    EXPECT_EQ(dialogs.alerts[0].message, QStringLiteral("ERROR"));
    EXPECT_EQ(dialogs.alerts[0].informativeText, ParentViewController::analyzerDisconnectedMessage);
    EXPECT_THAT(terminations, ElementsAre(1));
}

// "Combined Report..." and "Chart Thumbnails..." gather the charts of the modes that have scanned
// since start-up: before any scan their spectrum items are empty and cannot be ticked; after a scan
// in spectrum analysis they copy its charts, and the monitoring modes, never started, stay empty.
TEST_F(Application, TheAnalysisMenuOpensTheCombinedReportAndTheThumbnailsOfTheModesThatScanned)
{
    launch(true);
    WindowController* window = delegate->mainWindowController();
    ModeReportWindows& reports = SystemServices::reportWindows();
    EXPECT_EQ(window->menuActions()->combinedReportAction()->text(), QStringLiteral("Combined Report..."));
    EXPECT_EQ(window->menuActions()->chartThumbnailsAction()->text(), QStringLiteral("Chart Thumbnails..."));

    window->menuActions()->combinedReportAction()->trigger();
    // A guarded pointer, so the later comparison does not rest on a pointer that closing may have
    // freed.
    QPointer<PDFReportWindowController> empty(reports.combinedReport());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->parentWidget(), window);
    // There is no spectrum chart manager before any scan, so the trace box is off.
    EXPECT_FALSE(empty->saChartManager());
    EXPECT_FALSE(empty->checkBox(PDFReportWindowController::TraceTag)->isEnabled());
    empty->close();

    startStop()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return startStop()->isEnabled(); }, 30000));
    // A snapshot waits for the scan to stop, as a mode's own report does.
    EXPECT_FALSE(window->menuActions()->combinedReportAction()->isEnabled());
    EXPECT_FALSE(window->menuActions()->chartThumbnailsAction()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sweepsArrived(); }, 30000));
    startStop()->click();
    // Both menu actions come back on once Stop is clicked.
    EXPECT_TRUE(window->menuActions()->combinedReportAction()->isEnabled());
    EXPECT_TRUE(window->menuActions()->chartThumbnailsAction()->isEnabled());

    window->menuActions()->combinedReportAction()->trigger();
    PDFReportWindowController* combined = reports.combinedReport();
    ASSERT_TRUE(combined);
    // This is a fresh report window, not the closed one.
    EXPECT_NE(combined, empty.data());
    ASSERT_TRUE(combined->saChartManager());
    // Its spectrum charts copy the shown mode's, down to the same start frequency.
    EXPECT_EQ(combined->saChartManager()->startFreqHz(),
        dynamic_cast<SpectrumAnalysisController*>(shownMode())->chartManager()->scanProperties()->startFreqHz());
    EXPECT_TRUE(combined->checkBox(PDFReportWindowController::TraceTag)->isEnabled());
    // The monitoring modes never ran, so their managers stay empty and their checkbox stays off.
    EXPECT_FALSE(combined->mfChartManager());
    EXPECT_FALSE(combined->mbChartManager());
    EXPECT_FALSE(combined->checkBox(PDFReportWindowController::MonFreqTag)->isEnabled());

    window->menuActions()->chartThumbnailsAction()->trigger();
    ThumbnailsWindowController* thumbnails = reports.chartThumbnails();
    ASSERT_TRUE(thumbnails);
    EXPECT_TRUE(thumbnails->isVisible());
    // Thumbnails open over the main window too, with the same spectrum-only content.
    EXPECT_EQ(thumbnails->parentWidget(), window);
    EXPECT_TRUE(thumbnails->saChartManager());
    EXPECT_FALSE(thumbnails->mfChartManager());
    EXPECT_FALSE(thumbnails->checkBox(ThumbnailsWindowController::MonFreqChart)->isEnabled());
    EXPECT_TRUE(dialogs.alerts.empty());
}

TEST_F(Application, TheMonitorMenuOpensTheListEditorsOnTheMainWindow)
{
    launch(true);
    WindowController* window = delegate->mainWindowController();
    window->menuActions()->editMonFreqsAction()->trigger();
    // The editor opens as a child of the main window.
    auto* editor = window->findChild<MonitoredListEditor*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    MonitoredListModel* model = editor->model();
    // Row 2 is enabled with 5000 as its value, which the alert below reports as ID 3 at 5000 MHz.
    model->setData(model->index(2, MonitoredListModel::kEnabledColumn), Qt::Checked, Qt::CheckStateRole);
    model->setData(model->index(2, MonitoredListModel::kFirstValueColumn), QStringLiteral("5000"), Qt::EditRole);
    editor->saveButton()->click();
    // The demo analyzer's limits refuse it, and the parent controller lists it.
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].message, QStringLiteral("Invalid Monitored Frequencies"));
    EXPECT_EQ(dialogs.alerts[0].informativeText,
        QStringLiteral("The following frequency IDs are not supported by the current radio module:\r\n\n"
                       "3 (5000 MHz)"));
    // After saving, the editor goes away within five seconds even though an alert was raised.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->findChild<MonitoredListEditor*>(); }, 5000));

    window->menuActions()->editMonBandsAction()->trigger();
    editor = window->findChild<MonitoredListEditor*>();
    ASSERT_NE(editor, nullptr);
    // The bands list opens in the same editor, with five columns.
    EXPECT_EQ(editor->model()->columnCount(), 5);
    editor->cancelButton()->click();
    // Cancel raises nothing further.
    EXPECT_EQ(dialogs.alerts.size(), 1u);
}

TEST_F(Application, NoAnalyzerEndsTheApplication)
{
    // A fresh fake enumerator made shared; with it, the search finds no analyzer.
    auto ports = std::make_shared<FakePortEnumerator>();
    PortEnumerator::setShared(ports);
    // Launched by hand rather than through launch, whose wait for Start/Stop would never end here.
    ParentViewController::Services services = SystemServices::make(&owner);
    services.dialogs = &dialogs;
    services.terminate = [this](int status) { terminations.push_back(status); };
    delegate = std::make_unique<AppDelegate>(false, services);
    delegate->applicationWillFinishLaunching();
    delegate->splashWindowController()->setStepInterval(std::chrono::milliseconds(0));
    delegate->applicationDidFinishLaunching();
    // Waits for the terminate hook rather than for the button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !terminations.empty(); }, 30000));
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].message, QStringLiteral("INTERNAL ERROR"));
    EXPECT_THAT(terminations, ElementsAre(1));
}

} // namespace
