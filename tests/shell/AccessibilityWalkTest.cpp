#include "ShellFixture.h"
#include "UnnamedControls.h"
#include "monitoring/EditMonBandsViewController.h"
#include "monitoring/EditMonFreqsViewController.h"
#include "monitoring/MonitoredListTableView.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/FileSheet.h"
#include "platform/dialogs/WarningBox.h"
#include "reports/ChartsPDFView.h"
#include "reports/MonBandReportWindowController.h"
#include "reports/MonFreqReportWindowController.h"
#include "reports/PDFReportWindowController.h"
#include "reports/PDFViewWindowController.h"
#include "reports/SAReportWindowController.h"
#include "reports/ThumbnailsWindowController.h"
#include "shell/AboutWindowController.h"
#include "shell/CheckUpdatesWindowController.h"
#include "shell/SplashWindowController.h"
#include "modes/CustomDividerSplitView.h"
#include "shell/ModeList.h"
#include "spectrum/CompareTracesWindowController.h"
#include "spectrum/ExportTraceAccessoryViewController.h"
#include "support/FakeDialogs.h"
#include "support/WidgetLookup.h"

#include <QFileDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitterHandle>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>

// Every window the program opens besides the main window (whose modes KeyboardAccess walks), as
// the user meets it, walked through its accessibility tree: nothing that takes input is unnamed.
namespace {

struct ListEditorDelegate : EditMonFreqsDelegate, EditMonBandsDelegate {
    void editMonFreqsControllerDismissed(std::int64_t, const std::optional<std::vector<MonitoredFrequency>>&) override
    {
    }
    void editMonBandsControllerDismissed(std::int64_t, const std::optional<std::vector<MonitoredBand>>&) override
    {
    }
};

// The list editor with a cell being typed in: the open cell editor is a control of its own.
template <class Editor> std::unique_ptr<QWidget> editorTypingInACell(ListEditorDelegate& delegate)
{
    auto editor = std::make_unique<Editor>(&delegate, RFEProperties::demo());
    editor->QWidget::show();
    QTableView* table = editor->tableView();
    const QModelIndex cell = table->model()->index(0, table->model()->columnCount() - 1);
    table->setCurrentIndex(cell);
    table->edit(cell);
    return editor;
}

TEST(AccessibilityWalk, NoWindowHasAnUnnamedControl)
{
    FakeWorkspace workspace;
    FakeDialogs dialogs;
    ListEditorDelegate delegate;
    BundleInfo info;
    info.bundleName = QStringLiteral("Tarnwell");
    info.shortVersion = QStringLiteral("2.3");
    QWidget mainWindow;
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows {
        { "splash", [] { return std::make_unique<SplashWindowController>(QStringLiteral("Tarnwell")); } },
        { "about", [&] { return std::make_unique<AboutWindowController>(info); } },
        { "update check", [&] { return std::make_unique<CheckUpdatesWindowController>(info, workspace); } },
        { "frequency list editor", [&] { return editorTypingInACell<EditMonFreqsViewController>(delegate); } },
        { "band list editor", [&] { return editorTypingInACell<EditMonBandsViewController>(delegate); } },
        { "warning alert",
            [&] {
                return std::unique_ptr<QWidget>(WarningBox::make(
                    &mainWindow, QStringLiteral("Missing Path"), QStringLiteral("Please set a path for the log file.")));
            } },
        { "information alert",
            [&] {
                return std::unique_ptr<QWidget>(WarningBox::make(&mainWindow, QStringLiteral("Texts Shortened"),
                    QStringLiteral("Cut."), WarningBox::Kind::information));
            } },
        { "open panel",
            [&] {
                return std::unique_ptr<QWidget>(FileSheet::make(&mainWindow, QStringLiteral("Load Profile"),
                    QFileDialog::AcceptOpen, QStringLiteral("Profiles (*.profile)")));
            } },
        { "save panel with the trace format",
            [&] {
                QFileDialog* panel = FileSheet::make(&mainWindow, QStringLiteral("Export Trace"),
                    QFileDialog::AcceptSave, QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"));
                panel->layout()->addWidget(new ExportTraceAccessoryViewController(panel));
                return std::unique_ptr<QWidget>(panel);
            } },
        { "trace comparison", [&] { return std::make_unique<CompareTracesWindowController>(&dialogs); } },
        { "spectrum report", [&] { return std::make_unique<SAReportWindowController>(&mainWindow, &dialogs); } },
        { "frequencies report",
            [&] { return std::make_unique<MonFreqReportWindowController>(&mainWindow, &dialogs); } },
        { "bands report", [&] { return std::make_unique<MonBandReportWindowController>(&mainWindow, &dialogs); } },
        { "combined report", [&] { return std::make_unique<PDFReportWindowController>(&dialogs); } },
        { "chart thumbnails", [&] { return std::make_unique<ThumbnailsWindowController>(&dialogs); } },
        { "report pages",
            [&] {
                auto pages = std::make_unique<PDFViewWindowController>();
                pages->addViewToScrollView(new ChartsPDFView({ QImage(200, 100, QImage::Format_RGB32) }, QSizeF(612, 792),
                    QRectF(36, 36, 540, 720), QStringLiteral("Comments")));
                return pages;
            } },
    };
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> window = make();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const QStringList unnamed = unnamedControls(window.get());
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
        window->hide();
    }
}

class MainWindowAccess : public Shell {
protected:
    void SetUp() override { startWithApplicationModes(); }
};

// The mode switcher is heard as one named group of radio buttons, one per mode, only the shown
// mode's on: not as check boxes, which any number of could be on.
TEST_F(MainWindowAccess, TheModeSwitcherIsAGroupOfRadioButtonsWithOneOn)
{
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(window->segmentedControl());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_FALSE(group->text(QAccessible::Name).isEmpty());
    const QStringList titles = ModeList::titles();
    for (int shown = 0; shown < titles.size(); ++shown) {
        SCOPED_TRACE(shown);
        clickSegment(shown);
        std::vector<std::string> heard;
        for (int i = 0; i < group->childCount(); ++i) {
            QAccessibleInterface* segment = group->child(i);
            EXPECT_EQ(segment->role(), QAccessible::RadioButton) << i;
            EXPECT_TRUE(segment->state().checkable);
            heard.push_back(
                segment->text(QAccessible::Name).toStdString() + (segment->state().checked ? " on" : ""));
        }
        std::vector<std::string> expected;
        for (const QString& title : titles)
            expected.push_back(title.toStdString());
        expected[static_cast<std::size_t>(shown)] += " on";
        EXPECT_EQ(heard, expected);
    }
}

// In the list editors an Enabled cell is a check box cell named by its column and checked as its
// row is, and an empty text cell is named as its column, empty; a cell with text is heard as it reads.
template <class Editor> void expectCellsHeardAsShown(ListEditorDelegate& delegate)
{
    Editor editor(&delegate, RFEProperties::demo());
    editor.QWidget::show();
    QAbstractItemModel* model = editor.tableView()->model();
    const int enabled = 0;
    const int description = model->columnCount() - 1;
    ASSERT_TRUE(model->setData(model->index(0, enabled), Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(model->setData(model->index(0, description), QString(), Qt::EditRole));
    ASSERT_TRUE(model->setData(model->index(1, enabled), Qt::Unchecked, Qt::CheckStateRole));
    ASSERT_TRUE(model->setData(model->index(1, description), QStringLiteral("Gate"), Qt::EditRole));
    QAccessibleTableInterface* table
        = QAccessible::queryAccessibleInterface(editor.tableView())->tableInterface();
    ASSERT_NE(table, nullptr);
    struct Expected {
        int row;
        int column;
        const char* name;
        bool checkable;
        bool checked;
    };
    for (const Expected& e :
        { Expected { 0, enabled, "Enabled", true, true }, Expected { 1, enabled, "Enabled", true, false },
            Expected { 0, description, "Description, empty", false, false },
            Expected { 1, description, "Gate", false, false } }) {
        SCOPED_TRACE(testing::Message() << "row " << e.row << ", column " << e.column);
        QAccessibleInterface* cell = table->cellAt(e.row, e.column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), e.name);
        EXPECT_EQ(bool(cell->state().checkable), e.checkable);
        EXPECT_EQ(bool(cell->state().checked), e.checked);
    }
}

// Runs `check` on each list editor, given as a std::type_identity of its class.
template <class Check> void forEachListEditor(Check check)
{
    ListEditorDelegate delegate;
    {
        SCOPED_TRACE("frequency list editor");
        check(std::type_identity<EditMonFreqsViewController>(), delegate);
    }
    {
        SCOPED_TRACE("band list editor");
        check(std::type_identity<EditMonBandsViewController>(), delegate);
    }
}

TEST(AccessibilityWalk, ListEditorCellsAreHeardAsTheyAreShown)
{
    forEachListEditor([](auto editor, ListEditorDelegate& delegate) {
        expectCellsHeardAsShown<typename decltype(editor)::type>(delegate);
    });
}

// The windows that are no dialogs are heard as windows, not as a pane ("filler") of another one.
TEST(AccessibilityWalk, SecondaryWindowsAreHeardAsWindows)
{
    FakeWorkspace workspace;
    FakeDialogs dialogs;
    BundleInfo info;
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows {
        { "about", [&] { return std::make_unique<AboutWindowController>(info); } },
        { "update check", [&] { return std::make_unique<CheckUpdatesWindowController>(info, workspace); } },
        { "combined report", [&] { return std::make_unique<PDFReportWindowController>(&dialogs); } },
        { "report pages", [&] { return std::make_unique<PDFViewWindowController>(); } },
    };
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> window = make();
        window->show();
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(window.get());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role(), QAccessible::Window);
        EXPECT_FALSE(node->text(QAccessible::Name).isEmpty());
        window->hide();
    }
}

// The split pane of the charts of each mode that has one is named, and its divider is heard as a
// separator.
TEST_F(MainWindowAccess, ChartSplitPanesAreNamedAndTheirDividersAreSeparators)
{
    int panes = 0;
    for (int mode = 0; mode < static_cast<int>(parent->services().modes.size()); ++mode) {
        clickSegment(mode);
        for (auto* split : parent->childViewController(mode)->view()->findChildren<CustomDividerSplitView*>()) {
            SCOPED_TRACE(parent->services().modes[static_cast<std::size_t>(mode)].title.toStdString());
            ++panes;
            QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(split);
            EXPECT_EQ(pane->role(), QAccessible::Splitter);
            EXPECT_FALSE(pane->text(QAccessible::Name).isEmpty());
            QAccessibleInterface* divider = QAccessible::queryAccessibleInterface(split->handle(1));
            EXPECT_EQ(divider->role(), QAccessible::Separator);
            EXPECT_EQ(divider->text(QAccessible::Name).toStdString(), "Divider");
        }
    }
    EXPECT_GE(panes, 1);
}

// Start/Stop is heard by the title it shows.
TEST_F(MainWindowAccess, StartStopIsHeardByTheTitleItShows)
{
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(button());
    EXPECT_EQ(node->text(QAccessible::Name).toStdString(), "Start");
    button()->click();
    link()->completeStart();
    ASSERT_EQ(button()->text(), QStringLiteral("Stop"));
    EXPECT_EQ(node->text(QAccessible::Name).toStdString(), "Stop");
    button()->click();
}

// Whether each node above `node`, up to `root`, lists the one below it: the path by which a screen
// reader reaches the node and places what it announces.
bool listedUnder(QAccessibleInterface* root, QAccessibleInterface* node)
{
    for (int depth = 0; node && depth < 60; ++depth) {
        if (node == root)
            return true;
        QAccessibleInterface* above = node->parent();
        const int index = above ? above->indexOfChild(node) : -1;
        if (index < 0 || above->child(index) != node)
            return false;
        node = above;
    }
    return false;
}

// The shown nodes of the tree under `node`.
void collectShown(QAccessibleInterface* node, std::vector<QAccessibleInterface*>& shown, int depth = 0)
{
    if (!node || !node->isValid() || node->state().invisible || depth > 60)
        return;
    shown.push_back(node);
    for (int i = 0; i < node->childCount(); ++i)
        collectShown(node->child(i), shown, depth + 1);
}

// After a scan and a click on the trace, what the spectrum mode reports under its scrolled controls
// is in the window's tree, whether the column scrolls or not: the progress bar by the name the
// monitoring modes give theirs, the cursor's read-out with its text. The read-out is listed by each
// node above it, so that what it announces of a change is placed in the window.
TEST_F(MainWindowAccess, TheScanProgressAndTheCursorReadOutAreInTheWindowsTree)
{
    auto* trace = childNamed<QWidget>(window.get(), "traceChartView");
    auto* readOut = childNamed<QLineEdit>(window.get(), "traceCoordinatesTextField");
    auto* column = childNamed<QScrollArea>(window.get(), "controlsView");
    button()->click();
    link()->completeStart();
    ASSERT_TRUE(window->isCollectingData());
    QTest::mouseClick(trace, Qt::LeftButton, {}, trace->rect().center());
    button()->click();
    ASSERT_FALSE(window->isCollectingData());
    static const QRegularExpression coordinates(QStringLiteral("^\\d+\\.\\d\\d MHz, -?\\d+ dBm"));
    ASSERT_TRUE(coordinates.match(readOut->text()).hasMatch()) << readOut->text().toStdString();

    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window.get());
    for (const bool scrolls : { true, false }) {
        SCOPED_TRACE(scrolls ? "scrolled column" : "whole column");
        window->resize(scrolls ? window->minimumSize() : window->minimumSize() + QSize(0, 800));
        QCoreApplication::processEvents();
        ASSERT_EQ(column->verticalScrollBar()->isVisible(), scrolls);
        std::vector<QAccessibleInterface*> shown;
        collectShown(root, shown);
        const auto count = [&](auto heard) { return std::count_if(shown.begin(), shown.end(), heard); };
        EXPECT_EQ(count([](QAccessibleInterface* node) {
            return node->role() == QAccessible::ProgressBar
                && node->text(QAccessible::Name) == "Scan progress";
        }),
            1);
        EXPECT_EQ(count([](QAccessibleInterface* node) {
            return coordinates.match(node->text(QAccessible::Value)).hasMatch()
                || coordinates.match(node->text(QAccessible::Name)).hasMatch();
        }),
            1);
        EXPECT_TRUE(listedUnder(root, QAccessible::queryAccessibleInterface(readOut)));
    }
}

// In the list editors the table's current cell (the last Enabled cell here) is heard as focused
// only while the table has the focus: not once Cancel or Save has it, and again when it comes back.
template <class Editor> void expectCellFocusFollowsTheTable(ListEditorDelegate& delegate)
{
    Editor editor(&delegate, RFEProperties::demo());
    editor.QWidget::show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QTableView* table = editor.tableView();
    const QModelIndex last = table->model()->index(table->model()->rowCount() - 1, 0);
    table->setFocus(Qt::TabFocusReason);
    table->setCurrentIndex(last);
    QAccessibleTableInterface* cells = QAccessible::queryAccessibleInterface(table)->tableInterface();
    ASSERT_NE(cells, nullptr);
    const auto focused = [&] { return bool(cells->cellAt(last.row(), last.column())->state().focused); };
    ASSERT_TRUE(focused());
    for (QPushButton* button : { editor.cancelButton(), editor.saveButton() }) {
        SCOPED_TRACE(button->text().toStdString());
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        EXPECT_FALSE(focused());
        table->setFocus(Qt::BacktabFocusReason);
        EXPECT_EQ(table->currentIndex(), last);
        EXPECT_TRUE(focused());
    }
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), table);
    EXPECT_FALSE(focused());
}

TEST(AccessibilityWalk, ListEditorCellsAreFocusedOnlyWhileTheTableIs)
{
    forEachListEditor([](auto editor, ListEditorDelegate& delegate) {
        expectCellFocusFollowsTheTable<typename decltype(editor)::type>(delegate);
    });
}

} // namespace
