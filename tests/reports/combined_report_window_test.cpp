#include "LiveSpectrum.h"
#include "PdfFileProbe.h"
#include "modes/CustomDividerSplitView.h"
#include "reports/PDFReportWindowController.h"
#include "reports/ReportWindowController.h"
#include "support/FakeDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace reportstest;
using Tag = PDFReportWindowController::ItemTag;

namespace {

struct CombinedReportFixture : testing::Test {
    CombinedReportFixture()
        : window(&dialogs)
    {
        window.loadExistingChartData(*live.manager, nullptr, nullptr);
        window.showWindow();
    }
    std::vector<int> filledSlots() const
    {
        std::vector<int> filled;
        for (int i = 0; i < Tag::ItemCount; ++i)
            if (window.pdfReportImages()[i])
                filled.push_back(i);
        return filled;
    }
    bool bold(int tag) const { return window.label(tag)->font().bold(); }

    LiveSpectrum live;
    FakeDialogs dialogs;
    QTemporaryDir dir;
    PDFReportWindowController window;
};

} // namespace

// Pages follow the items' order, whatever the order the boxes were ticked in.
TEST_F(CombinedReportFixture, ReportsTheTickedChartsInItemOrderAndKeepsTheWindowOpen)
{
    ASSERT_TRUE(live.demo.loaded());
    EXPECT_EQ(SpectrumCharts(*window.saChartManager()), SpectrumCharts(*live.manager));
    for (int tag : { Tag::ThresholdTag, Tag::TraceTag, Tag::DeltaTag })
        window.checkBox(tag)->click();
    EXPECT_EQ(filledSlots(), (std::vector<int> { Tag::TraceTag, Tag::DeltaTag, Tag::ThresholdTag }));
    EXPECT_TRUE(bold(Tag::TraceTag));
    EXPECT_FALSE(bold(Tag::WaterfallTag));

    dialogs.nextChoice = dir.filePath(QStringLiteral("combined-report.pdf"));
    window.saveButton()->click();
    EXPECT_TRUE(dialogs.sheets.empty());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.checkBox(Tag::DeltaTag)->isChecked());
    QList<QImage> charts;
    for (int tag : filledSlots())
        charts.append(*window.pdfReportImages()[tag]);
    pdfprobe::expectReport(*dialogs.nextChoice, charts, ReportWindowController::calculatePaperSizeAndContentRect());

    // Off again: the page is gone and the label plain.
    window.checkBox(Tag::TraceTag)->click();
    EXPECT_EQ(filledSlots(), (std::vector<int> { Tag::DeltaTag, Tag::ThresholdTag }));
    EXPECT_FALSE(bold(Tag::TraceTag));
}

TEST_F(CombinedReportFixture, MonitoredItemsMarkTheirLabelsOnlyAndCommentsAreTakenWhenTicked)
{
    for (int tag : { Tag::MonFreqTag, Tag::MonBandTag }) {
        window.checkBox(tag)->click();
        EXPECT_TRUE(bold(tag));
        window.checkBox(tag)->click();
        EXPECT_FALSE(bold(tag));
        window.checkBox(tag)->click();
    }
    EXPECT_TRUE(filledSlots().empty());

    window.commentsTextView()->setPlainText(QStringLiteral("first"));
    window.checkBox(Tag::CommentsTag)->click();
    EXPECT_EQ(window.commentsString(), QStringLiteral("first"));
    EXPECT_TRUE(bold(Tag::CommentsTag));
    window.commentsTextView()->setPlainText(QStringLiteral("second"));
    EXPECT_EQ(window.commentsString(), QStringLiteral("first"));
    window.checkBox(Tag::CommentsTag)->click();
    EXPECT_FALSE(window.commentsString());
    window.checkBox(Tag::CommentsTag)->click();
    EXPECT_EQ(window.commentsString(), QStringLiteral("second"));
    EXPECT_TRUE(filledSlots().empty());

    // No chart in the report: an alert, no panel, no file.
    window.saveButton()->click();
    ASSERT_EQ(dialogs.sheets.size(), 1u);
    EXPECT_EQ(dialogs.sheets[0].message, QStringLiteral("No Charts Selected"));
    EXPECT_EQ(dialogs.sheets[0].informativeText, QStringLiteral("Please select one or more charts to save to the report."));
    EXPECT_TRUE(dialogs.choosers.empty());
}

TEST_F(CombinedReportFixture, PlacesTheMonitoredDividersOnShowAndOnTheFirstVisitOnly)
{
    const auto position = [](const CustomDividerSplitView* split) {
        return PDFReportWindowController::dividerPosition(split);
    };
    // Where the user drags the divider to.
    const auto drag = [](CustomDividerSplitView* split, int to) {
        const QList<int> sizes = split->sizes();
        split->setSizes({ to, sizes[0] + sizes[1] - to });
    };
    EXPECT_EQ(position(window.mfSplitView()), 375);
    window.tabView()->setCurrentIndex(PDFReportWindowController::kMonFreqTabIndex);
    EXPECT_EQ(position(window.mfSplitView()), 325);
    EXPECT_FALSE(window.isFirstMFAppearance());
    drag(window.mfSplitView(), 300);
    window.tabView()->setCurrentIndex(0);
    window.tabView()->setCurrentIndex(PDFReportWindowController::kMonFreqTabIndex);
    EXPECT_EQ(position(window.mfSplitView()), 300);

    EXPECT_TRUE(window.isFirstMBAppearance());
    window.tabView()->setCurrentIndex(PDFReportWindowController::kMonBandTabIndex);
    EXPECT_EQ(position(window.mbSplitView()), 325);
    drag(window.mbSplitView(), 250);
    window.tabView()->setCurrentIndex(PDFReportWindowController::kMonBandTabIndex - 1);
    window.tabView()->setCurrentIndex(PDFReportWindowController::kMonBandTabIndex);
    EXPECT_EQ(position(window.mbSplitView()), 250);
}

TEST_F(CombinedReportFixture, AFailedWriteAlertsAndKeepsTheWindow)
{
    window.checkBox(Tag::WaterfallTag)->click();
    dialogs.nextChoice = dir.path(); // a folder
    window.saveButton()->click();
    ASSERT_EQ(dialogs.sheets.size(), 1u);
    EXPECT_EQ(dialogs.sheets[0].message, QStringLiteral("Report Not Saved"));
    EXPECT_EQ(dialogs.sheets[0].informativeText, QStringLiteral("The report could not be written to ") + dir.path() + u'.');
    EXPECT_TRUE(window.isVisible());
}
