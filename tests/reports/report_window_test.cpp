#include "ReportNotSaved.h"
#include "platform/chartkit/ChartView.h"
#include "platform/dialogs/WindowPlacement.h"
#include "reports/ReportWindowController.h"
#include "support/DeviceTestSupport.h"
#include "support/FakeDialogs.h"
#include "support/FileSizeLimit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A report window of `count` empty charts that reveals them at once and records the steps.
class TestReportWindow : public ReportWindowController {
public:
    TestReportWindow(FakeDialogs* dialogs, int count, QWidget* mainWindow = nullptr)
        : ReportWindowController(mainWindow, dialogs, QStringLiteral("Test Report"))
    {
        for (int i = 0; i < count; ++i)
            addChart(QStringLiteral("Chart %1").arg(i), i / 2, i % 2);
    }

    void delayChartVisibility(unsigned seconds, const QList<chartkit::ChartView*>& chartViews,
        const QList<QProgressBar*>& progressIndicators, const QList<QAbstractButton*>& checkBoxes,
        QPushButton* saveButton) override
    {
        delays.push_back(seconds);
        ReportWindowController::delayChartVisibility(0, chartViews, progressIndicators, checkBoxes, saveButton);
    }
    void showChartViews(const QList<chartkit::ChartView*>& views) override
    {
        steps.push_back("showChartViews");
        ReportWindowController::showChartViews(views);
    }
    void stopProgressIndicators(const QList<QProgressBar*>& spinners) override
    {
        steps.push_back("stopProgressIndicators");
        ReportWindowController::stopProgressIndicators(spinners);
    }
    void enableCheckBoxes(const QList<QAbstractButton*>& boxes) override
    {
        steps.push_back("enableCheckBoxes");
        ReportWindowController::enableCheckBoxes(boxes);
    }
    void enableSaveButton(QPushButton* button) override
    {
        steps.push_back("enableSaveButton");
        ReportWindowController::enableSaveButton(button);
    }

    bool revealed() const { return steps.size() == 4; }

    std::vector<unsigned> delays;
    std::vector<std::string> steps;
};

struct ReportWindowFixture : testing::Test {
    void showAndReveal(TestReportWindow& window)
    {
        window.showWindow();
        ASSERT_TRUE(waitUntil([&] { return window.revealed(); }));
    }

    QTemporaryDir dir;
    FakeDialogs dialogs;
};

} // namespace

TEST(ReportWindowFrame, TakesSeventyPercentOfTheScreenCentredOnIt)
{
    EXPECT_EQ(ReportWindowController::windowFrame(QRect(0, 0, 1440, 900)), QRect(216, 135, 1008, 630));
    // A screen that does not start at (0, 0): its origin counts.
    EXPECT_EQ(ReportWindowController::windowFrame(QRect(1440, -200, 1920, 1080)), QRect(1728, -38, 1344, 756));
}

TEST_F(ReportWindowFixture, ShowsFixedOnTheScreenWithSpinnersThenRevealsInOrder)
{
    TestReportWindow window(&dialogs, 3);
    window.showWindow();
    const QRect expected = ReportWindowController::windowFrame(QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(window.frameGeometry(), expected);
    EXPECT_EQ(window.minimumSize(), window.size());
    EXPECT_EQ(window.maximumSize(), window.size());
    EXPECT_EQ(window.delays, std::vector<unsigned> { ReportWindowController::kRevealDelaySeconds });
    EXPECT_EQ(ReportWindowController::kRevealDelaySeconds, 2u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(window.chartViews()[i]->isHidden());
        EXPECT_TRUE(window.chartViews()[i]->sizePolicy().retainSizeWhenHidden());
        EXPECT_TRUE(window.progressIndicators()[i]->isVisible());
        EXPECT_TRUE(window.checkBoxes()[i]->isChecked());
        EXPECT_FALSE(window.checkBoxes()[i]->isEnabled());
    }
    EXPECT_FALSE(window.saveButton()->isEnabled());

    ASSERT_TRUE(waitUntil([&] { return window.revealed(); }));
    EXPECT_EQ(window.steps,
        (std::vector<std::string> { "showChartViews", "stopProgressIndicators", "enableCheckBoxes", "enableSaveButton" }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(window.chartViews()[i]->isVisible());
        EXPECT_FALSE(window.progressIndicators()[i]->isVisible());
        EXPECT_TRUE(window.checkBoxes()[i]->isEnabled());
    }
    EXPECT_TRUE(window.saveButton()->isEnabled());
    EXPECT_TRUE(window.saveButton()->isDefault());
}

// Report windows open over the main window, wherever it is; a second one opened while the first is
// shown steps down and right of it, and a closed one frees its place.
TEST_F(ReportWindowFixture, OpensCentredOnTheMainWindowAndCascades)
{
    QWidget mainWindow;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    mainWindow.setGeometry(screen.x() + 40, screen.y() + 30, screen.width() / 2, screen.height() / 2);
    mainWindow.show();
    const QRect over = mainWindow.frameGeometry();
    const QSize size = ReportWindowController::windowFrame(screen).size();

    const auto open = [&](std::unique_ptr<TestReportWindow>& window) {
        window = std::make_unique<TestReportWindow>(&dialogs, 1, &mainWindow);
        window->showWindow();
        return window->frameGeometry();
    };
    std::unique_ptr<TestReportWindow> first, second, third;
    QRect expected(QPoint(0, 0), size);
    expected.moveCenter(over.center());
    expected.moveTopLeft(QPoint(std::max(expected.left(), screen.left()), std::max(expected.top(), screen.top())));
    EXPECT_EQ(open(first), expected);
    const QPoint step(WindowPlacement::kCascadeStep, WindowPlacement::kCascadeStep);
    EXPECT_EQ(open(second), expected.translated(step));
    first->close();
    EXPECT_EQ(open(third), expected);
}

// Closing during the delay does not stop the reveal; destroying the window drops it safely.
TEST_F(ReportWindowFixture, TheDelayedRevealOutlivesClosingAndIsDroppedWithTheWindow)
{
    TestReportWindow closed(&dialogs, 2);
    closed.showWindow();
    closed.close();
    ASSERT_TRUE(waitUntil([&] { return closed.revealed(); }));
    EXPECT_FALSE(closed.chartViews()[0]->isHidden());

    auto* destroyed = new TestReportWindow(&dialogs, 2);
    destroyed->showWindow();
    delete destroyed;
    TestReportWindow later(&dialogs, 1);
    showAndReveal(later); // the destroyed window's zero-second timer has had its turn by now
}

TEST_F(ReportWindowFixture, CheckBoxesHideAndShowChartsAndSaveFollowsTheShownCount)
{
    TestReportWindow window(&dialogs, 2);
    showAndReveal(window);
    window.checkBoxes()[0]->click();
    EXPECT_TRUE(window.chartViews()[0]->isHidden());
    EXPECT_EQ(window.visibleCharts(), 1);
    EXPECT_TRUE(window.saveButton()->isEnabled());
    window.checkBoxes()[1]->click();
    EXPECT_EQ(window.visibleCharts(), 0);
    EXPECT_FALSE(window.saveButton()->isEnabled());
    window.checkBoxes()[1]->click();
    EXPECT_FALSE(window.chartViews()[1]->isHidden());
    EXPECT_TRUE(window.saveButton()->isEnabled());

    // Only the tag counts, not the box's state; an unknown tag changes nothing.
    QPushButton stranger;
    stranger.setProperty("tag", 2);
    window.toggleChartSelection(&stranger);
    EXPECT_EQ(window.visibleCharts(), 1);
    window.toggleChartSelection(window.checkBoxes()[0]);
    EXPECT_EQ(window.visibleCharts(), 2);
    EXPECT_TRUE(window.checkBoxes()[0]->isChecked() == false);
}

// The shown charts in order, or nothing at all when one of them gives no image. Each image has the
// chart's size in points and at least two pixels a point, so that a page printed larger than the
// screen stays sharp.
TEST_F(ReportWindowFixture, CapturesTheShownChartsInOrderAllOrNothing)
{
    TestReportWindow window(&dialogs, 3);
    showAndReveal(window);
    const auto& views = window.chartViews();
    views[0]->setFixedSize(300, 200);
    views[1]->setFixedSize(310, 200);
    views[2]->setFixedSize(320, 200);
    QApplication::processEvents();

    const auto widthInPoints = [](const QImage& image) { return qRound(image.deviceIndependentSize().width()); };
    auto images = ReportWindowController::captureChartScreenshots(views);
    ASSERT_TRUE(images);
    ASSERT_EQ(images->size(), 3);
    EXPECT_EQ(widthInPoints(images->at(2)), 320);
    for (const QImage& image : *images) {
        EXPECT_GE(image.devicePixelRatio(), 2.0);
        EXPECT_GE(image.height(), 400);
        EXPECT_FALSE(image.hasAlphaChannel());
    }
    window.checkBoxes()[1]->click();
    images = ReportWindowController::captureChartScreenshots(views);
    ASSERT_TRUE(images);
    ASSERT_EQ(images->size(), 2);
    EXPECT_EQ(widthInPoints(images->at(0)), 300);
    EXPECT_EQ(widthInPoints(images->at(1)), 320);

    // The second chart can no longer be drawn: nothing is captured, no panel opens.
    window.checkBoxes()[1]->click();
    views[1]->setFixedSize(0, 0);
    QApplication::processEvents();
    EXPECT_FALSE(ReportWindowController::captureChartScreenshots(views));
    window.saveButton()->click();
    EXPECT_TRUE(dialogs.choosers.empty());
    EXPECT_TRUE(window.isVisible());

    for (auto* box : window.checkBoxes())
        box->click();
    EXPECT_FALSE(ReportWindowController::captureChartScreenshots(views));
}

TEST_F(ReportWindowFixture, SavingWritesThePdfAndClosesCancellingKeepsTheWindow)
{
    TestReportWindow window(&dialogs, 2);
    showAndReveal(window);
    window.saveButton()->click(); // the panel is cancelled
    ASSERT_EQ(dialogs.choosers.size(), 1u);
    EXPECT_EQ(dialogs.choosers[0].window, &window);
    // A save chooser that ends the name in ".pdf" itself, before it asks about replacing a file.
    EXPECT_TRUE(dialogs.choosers[0].save);
    EXPECT_EQ(dialogs.choosers[0].choice.suffix, QStringLiteral("pdf"));
    EXPECT_TRUE(window.isVisible());

    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    dialogs.nextChoice = path;
    window.saveButton()->click();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5) == "%PDF-");
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(dialogs.sheets.empty());

    TestReportWindow cancelled(&dialogs, 1);
    showAndReveal(cancelled);
    cancelled.cancelButton()->click();
    EXPECT_FALSE(cancelled.isVisible());
}

// A file that cannot be written is reported, the window stays open and nothing is replaced.
TEST_F(ReportWindowFixture, AFailedWriteAlertsKeepsTheWindowAndTheExistingFile)
{
    TestReportWindow window(&dialogs, 2);
    showAndReveal(window);

    // Cannot even begin: the folder is a file.
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString impossible = dir.filePath(QStringLiteral("not-a-folder/report.pdf"));
    dialogs.nextChoice = impossible;
    window.saveButton()->click();
    ASSERT_EQ(dialogs.sheets.size(), 1u);
    EXPECT_EQ(dialogs.sheets[0].message, QStringLiteral("Report Not Saved"));
    // With the system's reason.
    EXPECT_EQ(dialogs.sheets[0].informativeText.toStdString(),
        "The report could not be written to " + impossible.toStdString() + ": " + std::strerror(ENOTDIR) + ".");
    EXPECT_EQ(dialogs.sheets[0].window, &window);
    EXPECT_TRUE(window.isVisible());

    // Fails part way, as on a full disk: the write past the process's file size limit fails.
    const QString existing = dir.filePath(QStringLiteral("existing.pdf"));
    QFile old(existing);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier report");
    old.close();
    dialogs.nextChoice = existing;
    {
        FileSizeLimit diskSpace(1024);
        window.saveButton()->click();
    }

    ASSERT_EQ(dialogs.sheets.size(), 2u);
    reportstest::expectReportNotSaved(dialogs.sheets[1], existing);
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("an earlier report"));
    old.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left behind
}
