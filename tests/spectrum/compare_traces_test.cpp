/*
 * Tests the Compare Traces flow of the spectrum controller from the outside. The fixture writes
 * CSV files into a temporary directory and opens the comparison window. It picks both files by
 * clicking the window's load buttons and answering the recorded choosers, then presses OK. The
 * files are read and charted asynchronously, so tests poll with processEventsUntil on the trace
 * data source's two comparison series, or on alerts collected in dialogs.sheets. The cases cover
 * the combined range of two files, refusal of unusable files, cancel or a missing file, and how a
 * comparison drops the reference trace.
 */
#include "sa_controller_fixture.h"
#include "spectrum/CompareTracesWindowController.h"
#include "support/WidgetLookup.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace satest;

// Adds CSV file creation and a drive-the-whole-window helper to the controller fixture; files live
// in `dir` for the fixture's lifetime.
class SACompare : public SAController {
protected:
    // Writes `contents` to `name` inside the temporary directory and returns its path; a failed
    // open is recorded as a test failure, but the path is still returned.
    QString file(const QString& name, const QByteArray& contents)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
        return path;
    }
    // Opens the window, chooses the files through its buttons and presses OK.
    CompareTracesWindowController* compare(std::optional<QString> first, std::optional<QString> second)
    {
        controller->compareTraces();
        CompareTracesWindowController* wc = controller->compareTracesWC();
        EXPECT_TRUE(wc && wc->isVisible());
        if (!wc)
            return nullptr;
        // The two buttons are handled in order, first then second, and each click must open a
        // chooser that is then answered with that slot's path; an empty optional leaves the slot
        // without a file.
        for (auto [button, path] :
            { std::pair { wc->loadTrace1Button(), first }, std::pair { wc->loadTrace2Button(), second } }) {
            button->click();
            EXPECT_EQ(dialogs.choosers.back().window, wc) << "the panel is a sheet on the comparison window";
            dialogs.answerChooser(path);
        }
        wc->okButton()->click();
        return wc;
    }
    // Any value other than 1 selects the second comparison series.
    std::size_t comparePoints(int which) const
    {
        const auto& trace = controller->chartManager()->traceDataSource();
        return (which == 1 ? trace->compareSeries1() : trace->compareSeries2())->pointCount();
    }

    // QTemporaryDir removes the directory and the written files when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(SACompare, TwoFilesAreChartedOverTheirCombinedRange)
{
    giveLimits(demoLimits());
    const QString first = file("first.csv", "2400.0,-80\n2425.0,-70\n2450.0,-75\n");
    const QString second = file("second.csv", "2430.0,-60\n2500.0,-65\n");
    CompareTracesWindowController* wc = compare(first, second);
    ASSERT_TRUE(wc);
    EXPECT_EQ(wc->trace1Label()->text(), "first.csv");
    EXPECT_EQ(wc->trace2Label()->text(), "second.csv");
    EXPECT_FALSE(wc->isVisible());
    // Pressing OK only hides the window; the charting arrives later, so the test waits for the
    // second series before checking the first.
    ASSERT_TRUE(processEventsUntil([&] { return comparePoints(2) == 2; }));
    EXPECT_EQ(comparePoints(1), 3u);
    // The chart's legend names both files, and only them: the comparison cleared the live traces.
    const auto legend = controller->chartManager()->traceDataSource()->chart()->legendEntries();
    ASSERT_EQ(legend.size(), 2u);
    EXPECT_EQ(legend[0].name, "first.csv");
    EXPECT_EQ(legend[1].name, "second.csv");
    const std::shared_ptr<ScanProperties> scan = chartedScan();
    ASSERT_TRUE(scan);
    // The charted scan runs from the lowest frequency of either file to the highest: 2400.0 MHz
    // from the first file and 2500.0 MHz from the second, so 2430.0 MHz does not move the start.
    EXPECT_EQ(scan->startFreqHz(), 2'400'000'000u);
    EXPECT_EQ(scan->stopFreqHz(), 2'500'000'000u);
    EXPECT_EQ(scan->pointsPerSubscan(), 112);
    EXPECT_EQ(scan->subscanCount(), 1);
    // The mode's own range is not touched; the next comparison clears this one.
    EXPECT_EQ(controller->startFrequencyHz(), 2'400'000'000u);
    EXPECT_EQ(childNamed<QLineEdit>(controller, "stopFreqTextField")->text(), "2500.0");
    EXPECT_TRUE(dialogs.sheets.empty());
    // Opening a new comparison empties the first comparison series at once and creates a fresh
    // window controller instead of reusing the old one.
    controller->compareTraces();
    EXPECT_EQ(comparePoints(1), 0u);
    EXPECT_NE(controller->compareTracesWC(), wc);
}

TEST_F(SACompare, ASecondFileInsideTheFirstKeepsTheFirstsRange)
{
    giveLimits(demoLimits());
    compare(file("a.csv", "100.0,-80\n200.0,-80\n"), file("b.csv", "120.5,-60\n150.25,-60\n"));
    ASSERT_TRUE(processEventsUntil([&] { return comparePoints(2) == 2; }));
    EXPECT_EQ(chartedScan()->startFreqHz(), 100'000'000u);
    EXPECT_EQ(chartedScan()->stopFreqHz(), 200'000'000u);
}

TEST_F(SACompare, TheSecondFileIsReadOnlyAfterAUsableFirst)
{
    struct Case {
        const char* what;
        QByteArray first;
        QByteArray second;
        const char* informative;
    };
    const Case cases[] = {
        // Both unusable: only the first is reported, so the second was never taken up.
        { "empty first", "", "", "The first CSV file is not a valid spectrum trace." },
        { "malformed first", "100,-80,1\n", "x", "The first CSV file is not a valid spectrum trace." },
        { "negative first", "-1,-80\n100,-80\n", "", "The first CSV file is not a valid spectrum trace." },
        { "empty second", "100,-80\n200,-80\n", "", "The second CSV file is not a valid spectrum trace." },
        { "one point each", "100,-80\n", "100,-70\n",
            "The two CSV files do not span a usable frequency range." },
        { "falling", "200,-80\n100,-80\n", "190,-70\n150,-70\n",
            "The two CSV files do not span a usable frequency range." },
    };
    // Numbers the file pairs so that each case writes and reads its own two files.
    int n = 0;
    for (const Case& c : cases) {
        // Each case starts again from a rebuilt controller with limits, and its charted scan is
        // captured so that a refused comparison can be shown to leave it untouched.
        build();
        giveLimits(demoLimits());
        const std::shared_ptr<ScanProperties> before = chartedScan();
        compare(file(QStringLiteral("1-%1.csv").arg(n), c.first),
            file(QStringLiteral("2-%1.csv").arg(n), c.second));
        ++n;
        ASSERT_TRUE(processEventsUntil([&] { return !dialogs.sheets.empty(); })) << c.what;
        // The predicate never holds, so this waits the full 100. An alert from a wrongly read
        // second file would therefore arrive before the count of one is checked.
        processEventsUntil([] { return false; }, 100); // a second read would answer meanwhile
        ASSERT_EQ(dialogs.sheets.size(), 1u) << c.what;
        EXPECT_EQ(dialogs.sheets[0].message, "Invalid Trace");
        EXPECT_EQ(dialogs.sheets[0].informativeText, c.informative) << c.what;
        // The alert is attached to the main window, not to the already hidden comparison window.
        EXPECT_EQ(dialogs.sheets[0].window, window.get());
        // Compares shared_ptr identity, so any newly charted scan fails the case, even one with
        // equal values.
        EXPECT_EQ(chartedScan(), before) << c.what;
        EXPECT_EQ(comparePoints(1), 0u);
        dialogs.sheets.clear();
    }
}

TEST_F(SACompare, AMissingFileOrCancelChangesNothing)
{
    giveLimits(demoLimits());
    const std::shared_ptr<ScanProperties> before = chartedScan();
    // Only the first slot gets a file; with the second unanswered, OK produces no alert and no
    // chart change.
    CompareTracesWindowController* wc = compare(file("only.csv", "100,-80\n200,-80\n"), std::nullopt);
    EXPECT_EQ(wc->trace2Label()->text(), "No file chosen");
    EXPECT_FALSE(wc->isVisible());
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(chartedScan(), before);
    EXPECT_TRUE(dialogs.sheets.empty());

    // The second half picks a file and then cancels; as with a missing second file, nothing is
    // charted.
    controller->compareTraces();
    wc = controller->compareTracesWC();
    wc->loadTrace1Button()->click();
    dialogs.answerChooser(file("x.csv", "100,-80\n200,-80\n"));
    wc->cancelButton()->click();
    EXPECT_FALSE(wc->isVisible());
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(chartedScan(), before);
}

TEST_F(SACompare, AComparisonRemovesTheReferenceAndWaitsForTheScanToEnd)
{
    giveLimits(demoLimits());
    // A reference is added first so the test can show that starting a comparison removes both its
    // menu item and its points.
    controller->addReferenceTrace();
    dialogs.answerChooser(file("reference.csv", "433.0,-80\n436.0,-60\n"));
    ASSERT_TRUE(
        processEventsUntil([&] { return window->analysisItem("Remove Reference Trace") != nullptr; }));
    controller->compareTraces();
    EXPECT_EQ(window->analysisItem("Remove Reference Trace"), nullptr);
    EXPECT_EQ(controller->chartManager()->traceDataSource()->referenceSeries()->pointCount(), 0u);

    // The Compare Traces item follows the scan controls: disabled while a scan runs, enabled again
    // afterwards.
    controller->disableScanControls();
    EXPECT_FALSE(window->analysisItem("Compare Traces...")->isEnabled());
    controller->enableScanControls();
    EXPECT_TRUE(window->analysisItem("Compare Traces...")->isEnabled());
}

} // namespace
