/*
 * Tests the Add Reference Trace flow on the controller. The fixture writes numbered CSV files and
 * answers the reference chooser with one of them. It then waits until either an alert appears or
 * the Remove Reference Trace menu item does. A usable file moves the scan range to its first and
 * last frequency, updates the text fields, the parent's log and the charted scan, and adds the
 * remove item. Each unusable file yields one titled alert on the main window and changes nothing.
 */
#include "sa_controller_fixture.h"
#include "support/WidgetLookup.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace satest;

class SAReference : public SAController {
protected:
    QString file(const QByteArray& contents)
    {
        // The counter gives each call a new file name, trace1.csv, trace2.csv and so on, so
        // earlier files are never overwritten.
        const QString path = dir.filePath(QStringLiteral("trace%1.csv").arg(++count));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
        return path;
    }
    // Adds the reference from `path` and waits for the file to be read.
    void addReference(const QString& path)
    {
        const std::size_t sheetsBefore = dialogs.sheets.size();
        controller->addReferenceTrace();
        dialogs.answerChooser(path);
        // Either outcome ends the read: a new alert beyond those present before, or the remove
        // item. The wait's result is not checked here, and callers inspect the outcome themselves.
        processEventsUntil([&] {
            return dialogs.sheets.size() > sheetsBefore || window->analysisItem("Remove Reference Trace");
        });
    }
    std::size_t referencePoints() const
    {
        return controller->chartManager()->traceDataSource()->referenceSeries()->pointCount();
    }

    QTemporaryDir dir;
    int count = 0;
};

TEST_F(SAReference, AReferenceMovesTheRangeAndAddsTheRemoveItem)
{
    giveLimits(demoLimits());
    const QString path = file("433.0,-80\n433.5,-70\n435.5,-60\n");
    addReference(path);
    EXPECT_TRUE(dialogs.sheets.empty());
    EXPECT_EQ(controller->startFrequencyHz(), 433'000'000u);
    EXPECT_EQ(controller->stopFrequencyHz(), 435'500'000u);
    EXPECT_EQ(childNamed<QLineEdit>(controller, "startFreqTextField")->text(), "433.0");
    EXPECT_EQ(childNamed<QLineEdit>(controller, "stopFreqTextField")->text(), "435.5");
    // The parent is told of the new range in Hz as well.
    EXPECT_EQ(parent->logStart, 433'000'000u);
    EXPECT_EQ(parent->logStop, 435'500'000u);
    ASSERT_TRUE(chartedScan());
    EXPECT_EQ(chartedScan()->startFreqHz(), 433'000'000u);
    EXPECT_EQ(chartedScan()->stopFreqHz(), 435'500'000u);
    EXPECT_EQ(referencePoints(), 3u);
    EXPECT_EQ(window->analysisTitles(),
        (QStringList { "Create Report...", "", "Export Last Trace...", "Export Max Hold Trace...", "",
            "Compare Traces...", "Add Reference Trace...", "Remove Reference Trace", "Help for Analysis" }));

    // A second reference replaces the first: one item.
    addReference(file("433.92,-50\n434.0,-55\n436.0,-52\n437.25,-51\n"));
    EXPECT_EQ(window->analysisTitles().count("Remove Reference Trace"), 1);
    EXPECT_EQ(referencePoints(), 4u);
    EXPECT_EQ(childNamed<QLineEdit>(controller, "stopFreqTextField")->text(), "437.25");

    // The menu item removes the trace and itself.
    window->analysisItem("Remove Reference Trace")->trigger();
    EXPECT_EQ(window->analysisItem("Remove Reference Trace"), nullptr);
    EXPECT_EQ(referencePoints(), 0u);
    // Removing the reference leaves the range it set in place.
    EXPECT_EQ(controller->startFrequencyHz(), 433'920'000u) << "the range stays";
}

TEST_F(SAReference, TheOldReferenceGoesBeforeThePanelOpens)
{
    giveLimits(demoLimits());
    addReference(file("433.0,-80\n435.5,-60\n"));
    ASSERT_TRUE(window->analysisItem("Remove Reference Trace"));
    // The old reference and its menu item disappear as soon as the chooser opens, before any
    // answer.
    controller->addReferenceTrace();
    EXPECT_EQ(window->analysisItem("Remove Reference Trace"), nullptr);
    EXPECT_EQ(referencePoints(), 0u);
    // Cancelling the chooser does not bring the removed reference back and raises no alert.
    dialogs.answerChooser(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->analysisItem("Remove Reference Trace"), nullptr);
    EXPECT_TRUE(dialogs.sheets.empty());
}

TEST_F(SAReference, UnusableFilesAreRefusedAndChangeNothing)
{
    struct Case {
        const char* what;
        QByteArray contents;
        bool limits;
        const char* message;
        const char* informative;
    };
    const char* invalid = "The selected CSV file is not a valid reference trace.";
    const char* range
        = "The reference trace's frequencies or span are incompatible with the current radio module.";
    const Case cases[] = {
        { "empty file", "", true, "Invalid Reference Trace", invalid },
        { "one field", "433.0,-80\n434.0\n", true, "Invalid Reference Trace", invalid },
        { "negative frequency", "-5,-80\n433.0,-80\n", true, "Invalid Reference Trace", invalid },
        { "not finite", "433.0,-80\ninf,-80\n", true, "Invalid Reference Trace", invalid },
        { "falling", "436.0,-80\n433.0,-80\n", true, "Invalid Frequencies or Span", range },
        { "too narrow", "433.0,-80\n434.0,-80\n", true, "Invalid Frequencies or Span", range },
        { "beyond the analyzer", "2600,-80\n2800,-80\n", true, "Invalid Frequencies or Span", range },
        { "no limits yet", "433.0,-80\n435.5,-60\n", false, "Invalid Frequencies or Span", range },
    };
    for (const Case& c : cases) {
        build();
        // The last case skips the limits, so even a well-formed file is refused as out of range.
        if (c.limits)
            giveLimits(demoLimits());
        const std::shared_ptr<ScanProperties> before = chartedScan();
        addReference(file(c.contents));
        ASSERT_EQ(dialogs.sheets.size(), 1u) << c.what;
        EXPECT_EQ(dialogs.sheets[0].message, c.message) << c.what;
        EXPECT_EQ(dialogs.sheets[0].informativeText, c.informative) << c.what;
        EXPECT_EQ(dialogs.sheets[0].window, window.get());
        // The range stays at the 2400 MHz the fixture starts with.
        EXPECT_EQ(controller->startFrequencyHz(), 2'400'000'000u) << c.what;
        EXPECT_EQ(childNamed<QLineEdit>(controller, "startFreqTextField")->text(), "2400.0") << c.what;
        EXPECT_EQ(chartedScan(), before) << c.what;
        EXPECT_EQ(referencePoints(), 0u) << c.what;
        EXPECT_EQ(window->analysisItem("Remove Reference Trace"), nullptr) << c.what;
        dialogs.sheets.clear();
    }
}

} // namespace
