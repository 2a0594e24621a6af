/*
 * Drives the main window's spectrum analysis end to end: a demo link or an emulated analyzer on a
 * pseudo-terminal feeds scans, and each test edits fields, clicks Start and Stop, and reads what
 * the chart manager's five data sources hold. SpectrumEndToEnd builds on EndToEndWindow, and its
 * start() must run first, since it sets `mode`, on which charts() and every field lookup depend.
 * Settings are registered and set before start(), so the mode opens on the saved range. Waits use
 * waitUntil because the link reports limits, scan starts and sweeps asynchronously.
 */
#include "EndToEndWindow.h"
#include "modes/MainWindowControls.h"
#include "platform/chartkit/HeatmapSeries.h"
#include "settings/UserDefaultsManager.h"
#include "spectrum/SAChartManager.h"
#include "spectrum/SpectrumAnalysisController.h"
#include "support/WidgetLookup.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The main window with spectrum analysis shown, as it is at start.
class SpectrumEndToEnd : public EndToEndWindow {
protected:
    void start(bool demo)
    {
        EndToEndWindow::start(demo);
        // Fails the test when the shown mode is not spectrum analysis, leaving `mode` null for the
        // helpers.
        mode = dynamic_cast<SpectrumAnalysisController*>(parent->shownMode());
        ASSERT_NE(mode, nullptr);
    }

    std::shared_ptr<SAChartManager> charts() const { return mode->chartManager(); }

    static void edit(QLineEdit* field, const QString& text)
    {
        // setText alone does not emit textEdited in Qt, so the signal is emitted by hand to reach
        // the handlers a user's typing would.
        field->setText(text);
        emit field->textEdited(text);
    }

    // Matches the exact title; a null result is how the tests check that an item is not in the
    // menu.
    QAction* analysisItem(const QString& title) const
    {
        for (QAction* item : MainWindowControls::analysisMenu(window.get())->actions()) {
            if (item->text() == title)
                return item;
        }
        return nullptr;
    }
    // The panel a menu item opened on the main window: the file is typed in and accepted.
    void choosePanelFile(const QString& path)
    {
        QFileDialog* panel = nullptr;
        // The file panel is found as any descendant of the main window, and it may appear only
        // after the event loop has run.
        ASSERT_TRUE(waitUntil([&] { return (panel = window->findChild<QFileDialog*>()) != nullptr; }));
        EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
        panel->selectFile(path);
        // Accepting through the meta-object accepts the typed file as a user's OK would.
        QMetaObject::invokeMethod(panel, "accept");
        // Waiting for the panel to be gone means the export or load it triggered has run before
        // the caller reads the result.
        ASSERT_TRUE(waitUntil([&] { return window->findChild<QFileDialog*>() == nullptr; }));
    }

    // Complete scans shown by the waterfall (one row each, newest first).
    int waterfallRows() const
    {
        const auto& series = charts()->waterfallDataSource()->series();
        const std::size_t rows = series->rowCount();
        int filled = 0;
        for (std::size_t r = 0; r < rows; ++r) {
            for (std::size_t c = 0; c < series->columnCount(); ++c) {
                // Cells are stored column by column, so row r of column c is at c * rows + r; with
                // 3 rows, column 2, row 1 is cell 7. The first nonzero cell marks the row and
                // stops the inner loop, so each row counts once.
                if (series->cellValue(c * rows + r) != 0) {
                    ++filled;
                    break;
                }
            }
        }
        return filled;
    }

    // What every one of the five charts shows of the scans so far.
    void expectFiveChartsFed(std::int64_t pointCount)
    {
        const std::shared_ptr<SAChartManager> manager = charts();
        const auto trace = manager->traceDataSource()->previousSeries()->states();
        // Each series must hold one state per scan point before its values are judged.
        ASSERT_EQ(static_cast<std::int64_t>(trace.size()), pointCount);
        EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const auto& s) { return s.y() > -120; }))
            << "the last complete trace";
        EXPECT_GE(waterfallRows(), 2) << "a waterfall row per complete scan";
        const chartkit::HeatmapGrid density = manager->densityDataSource()->series()->grid();
        bool densityHit = false;
        // Density is fed when any cell's count is above zero.
        for (std::size_t i = 0; i < manager->densityDataSource()->series()->pointCount(); ++i)
            densityHit = densityHit || manager->densityDataSource()->series()->cellValue(i) > 0;
        EXPECT_TRUE(densityHit) << "density counts";
        const auto delta = manager->deltaDataSource()->series()->states();
        ASSERT_EQ(static_cast<std::int64_t>(delta.size()), pointCount);
        EXPECT_TRUE(std::any_of(delta.begin(), delta.end(), [](const auto& s) { return s.y() != 0; }))
            << "noise moves the delta from the first scan";
        const auto columns = manager->thresholdDataSource()->series()->states();
        ASSERT_EQ(static_cast<std::int64_t>(columns.size()), pointCount);
        EXPECT_TRUE(std::any_of(columns.begin(), columns.end(), [](const auto& s) { return s.y() > 0; }))
            << "columns as tall as the latest amplitudes";
    }

    SpectrumAnalysisController* mode = nullptr;
};

TEST_F(SpectrumEndToEnd, DemoScansFillTheFiveCharts)
{
    UserDefaultsManager::sharedInstance().registerDefaultValues();
    // A saved 400 to 500 MHz range is what the fields show at start, so the later edits and the
    // check at Start show the new range being saved.
    UserDefaultsManager::sharedInstance().setSaStartFrequencyHz(400 * kMHz);
    UserDefaultsManager::sharedInstance().setSaStopFrequencyHz(500 * kMHz);
    ASSERT_NO_FATAL_FAILURE(start(true));
    // The demo link's limits reach the mode at the first switch: Start becomes usable.
    ASSERT_TRUE(waitUntil([&] { return button()->isEnabled(); }));
    EXPECT_EQ(mode->rfeProperties(), RFEProperties::demo());
    edit(childNamed<QLineEdit>(mode, "startFreqTextField"), QStringLiteral("2400"));
    edit(childNamed<QLineEdit>(mode, "stopFreqTextField"), QStringLiteral("2500"));
    // The edited start is visible to the parent at once, before Start is pressed.
    EXPECT_EQ(parent->currentSALogStartHz(), 2400 * kMHz);
    ASSERT_TRUE(button()->isEnabled());

    button()->click();
    // The button goes off after the click and comes back on once the link reports the scan
    // started; both conditions mark a running scan.
    ASSERT_TRUE(waitUntil([&] { return window->isCollectingData() && button()->isEnabled(); }));
    EXPECT_EQ(button()->text(), "Stop");
    EXPECT_FALSE(childNamed<QLineEdit>(mode, "startFreqTextField")->isEnabled());
    // The scan was planned as one sub-scan of 112 points over the range.
    ASSERT_TRUE(waitUntil([&] { return charts()->scanProperties() != nullptr; }));
    const std::shared_ptr<ScanProperties> scan = charts()->scanProperties();
    EXPECT_EQ(scan->startFreqHz(), 2400 * kMHz);
    EXPECT_EQ(scan->stopFreqHz(), 2500 * kMHz);
    // A demo scan of 2400 to 2500 MHz fits one sub-scan.
    EXPECT_EQ(scan->subscanCount(), 1);
    // Three filled rows mean at least three complete scans, enough for the delta to differ from
    // the first.
    ASSERT_TRUE(waitUntil([&] { return waterfallRows() >= 3; }));
    ASSERT_NO_FATAL_FAILURE(expectFiveChartsFed(scan->pointCount()));
    EXPECT_TRUE(charts()->getLastTrace().has_value());
    EXPECT_EQ(UserDefaultsManager::sharedInstance().saStartFrequencyHz(), 2400 * kMHz) << "saved at Start";

    // Stopping takes effect synchronously: the checks below need no wait.
    button()->click();
    EXPECT_FALSE(window->isCollectingData());
    EXPECT_EQ(button()->text(), "Start");
    EXPECT_TRUE(childNamed<QLineEdit>(mode, "startFreqTextField")->isEnabled());
    EXPECT_EQ(childNamed<QProgressBar>(mode, "subscanProgressIndicator")->value(), 0);
    // Any alert raised during the run fails the test, with the shown dialogs in the message.
    EXPECT_TRUE(dialogs.alerts.empty()) << dialogs.shown().toStdString();
}

TEST_F(SpectrumEndToEnd, TheAnalysisMenuExportsAndShowsAReferenceTrace)
{
    QTemporaryDir dir;
    UserDefaultsManager::sharedInstance().registerDefaultValues();
    UserDefaultsManager::sharedInstance().setSaStartFrequencyHz(88 * kMHz);
    UserDefaultsManager::sharedInstance().setSaStopFrequencyHz(108 * kMHz);
    // The file panels themselves, as the user meets them.
    realDialogs = true;
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_TRUE(waitUntil([&] { return button()->isEnabled(); }));
    button()->click();
    ASSERT_TRUE(waitUntil([&] { return window->isCollectingData() && button()->isEnabled(); }));
    // Reference and comparison wait until the scan ends; export does not.
    EXPECT_FALSE(analysisItem(QStringLiteral("Compare Traces..."))->isEnabled());
    EXPECT_FALSE(analysisItem(QStringLiteral("Add Reference Trace..."))->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return charts()->getLastTrace().has_value(); }));
    button()->click();
    // Once stopped with a last trace, comparison becomes available.
    EXPECT_TRUE(analysisItem(QStringLiteral("Compare Traces..."))->isEnabled());

    const QString exported = dir.filePath(QStringLiteral("last"));
    analysisItem(QStringLiteral("Export Last Trace..."))->trigger();
    ASSERT_NO_FATAL_FAILURE(choosePanelFile(exported));
    // The export adds the .csv extension to the typed name.
    QFile file(exported + QStringLiteral(".csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(charts()->scanProperties()->pointCount()) + 1);
    // The first line is the point at 88 MHz, the scan's start.
    EXPECT_TRUE(lines[0].startsWith("88,"));

    // The exported trace comes back as the reference, over its own range.
    analysisItem(QStringLiteral("Add Reference Trace..."))->trigger();
    ASSERT_NO_FATAL_FAILURE(choosePanelFile(file.fileName()));
    // The Remove item exists only while a reference trace is loaded.
    ASSERT_TRUE(waitUntil([&] { return analysisItem(QStringLiteral("Remove Reference Trace")) != nullptr; }));
    const QList<QAction*> items = MainWindowControls::analysisMenu(window.get())->actions();
    // The Remove item is placed at index 7 of the Analysis menu.
    EXPECT_EQ(items.indexOf(analysisItem(QStringLiteral("Remove Reference Trace"))), 7);
    EXPECT_EQ(charts()->traceDataSource()->referenceSeries()->pointCount(),
        static_cast<std::size_t>(lines.size() - 1));
    // Loading the reference leaves the mode's start at 88 MHz.
    EXPECT_EQ(mode->startFrequencyHz(), 88 * kMHz);
    analysisItem(QStringLiteral("Remove Reference Trace"))->trigger();
    // Removing the reference takes the item out of the menu and empties the reference series.
    EXPECT_EQ(analysisItem(QStringLiteral("Remove Reference Trace")), nullptr);
    EXPECT_EQ(charts()->traceDataSource()->referenceSeries()->pointCount(), 0u);
}

TEST_F(SpectrumEndToEnd, AnalyzerOnAPseudoTerminalStitchesSeveralSubscans)
{
    // The emulator must outlive the window's link, so it is held for the whole test.
    const std::unique_ptr<AnalyzerEmulator> emulator = attachTwoCarrierAnalyzer();
    ASSERT_NE(emulator, nullptr);

    UserDefaultsManager::sharedInstance().registerDefaultValues();
    ASSERT_NO_FATAL_FAILURE(start(false));
    // With no demo, the window finds the emulator's port as an attached analyzer.
    EXPECT_TRUE(parent->isRfExplorerAttached());
    // The limits come from the analyzer's first report, on the link's reading queue.
    ASSERT_TRUE(waitUntil([&] { return mode->rfeProperties().has_value() && button()->isEnabled(); }));
    EXPECT_EQ(childNamed<QLabel>(mode, "rfeFrequencyRangeTextField")->text(),
        "Valid frequency range [15.0, 2700.0] MHz");

    // 100 to 130 MHz at a 100 kHz spacing takes three sub-scans of 112 points.
    edit(childNamed<QLineEdit>(mode, "startFreqTextField"), QStringLiteral("100"));
    edit(childNamed<QLineEdit>(mode, "stopFreqTextField"), QStringLiteral("130"));
    // The 100 kHz spacing is what splits 100 to 130 MHz into three sub-scans of 112 points.
    childNamed<QRadioButton>(mode, "_100KHzRadioButton")->click();
    ASSERT_TRUE(button()->isEnabled());
    button()->click();
    ASSERT_TRUE(waitUntil([&] { return window->isCollectingData(); }));
    ASSERT_TRUE(waitUntil([&] {
        const auto scan = charts()->scanProperties();
        return scan && scan->subscanCount() == 3;
    }));
    const std::shared_ptr<ScanProperties> scan = charts()->scanProperties();
    EXPECT_EQ(scan->pointsPerSubscan(), 112);
    EXPECT_EQ(scan->startFreqHz(), 100 * kMHz);
    // Three complete scans of three sub-scans each take longer, so the wait is extended to 20000
    // ms.
    ASSERT_TRUE(waitUntil([&] { return waterfallRows() >= 3; }, 20000));
    ASSERT_NO_FATAL_FAILURE(expectFiveChartsFed(scan->pointCount()));

    // The carriers land in the bins of their frequencies, across the stitched sub-scans.
    const std::optional<std::vector<int>> last = charts()->getLastTrace();
    const std::optional<std::vector<double>> frequencies = charts()->getScanFrequenciesMHz();
    ASSERT_TRUE(last && frequencies);
    ASSERT_EQ(last->size(), frequencies->size());
    // Takes the strongest amplitude within 0.5 MHz of a frequency; -200 starts below any
    // amplitude, so an empty window stays at -200.
    auto strongestNear = [&](double mhz) {
        int strongest = -200;
        for (std::size_t i = 0; i < frequencies->size(); ++i) {
            if (std::abs((*frequencies)[i] - mhz) < 0.5)
                strongest = std::max(strongest, (*last)[i]);
        }
        return strongest;
    };
    EXPECT_EQ(strongestNear(115), -30);
    EXPECT_EQ(strongestNear(125), -45);
    // 105 MHz has no carrier, so only noise should be there.
    EXPECT_LT(strongestNear(105), -80);
    // One range command per sub-scan at least.
    EXPECT_GE(emulator->rangeCommands().size(), 3u);

    // Stop is pressed once the link has reported the scan started (the button comes on then).
    ASSERT_TRUE(waitUntil([&] { return button()->isEnabled(); }));
    button()->click();
    EXPECT_FALSE(window->isCollectingData());
    EXPECT_TRUE(dialogs.alerts.empty()) << dialogs.shown().toStdString();
    // The window must not have asked the application to end.
    EXPECT_TRUE(terminations.empty());
}

} // namespace
