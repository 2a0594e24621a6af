#include "reports/PDFReportWindowController.h"
#include "spectrum/CompareTracesDelegate.h"
#include "spectrum/CompareTracesWindowController.h"
#include "support/FakeDialogs.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

// The secondary windows from the keyboard: Tab moves on from every control, and Return presses the
// button a user expects.
namespace {

// The combined report's comment box is typed in, but Tab moves on rather than adding a tab.
TEST(KeyboardSecondaryWindows, TabLeavesTheReportsCommentBox)
{
    FakeDialogs dialogs;
    PDFReportWindowController window(&dialogs);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTextEdit* comments = window.commentsTextView();
    auto* tabs = comments->parentWidget();
    while (tabs && !qobject_cast<QTabWidget*>(tabs))
        tabs = tabs->parentWidget();
    ASSERT_NE(tabs, nullptr);
    static_cast<QTabWidget*>(tabs)->setCurrentWidget(comments);
    comments->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(comments, QStringLiteral("Seen at 10:00"));
    for (const Qt::KeyboardModifiers modifiers : { Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier) }) {
        comments->setFocus(Qt::TabFocusReason);
        QTest::keyClick(comments, Qt::Key_Tab, modifiers);
        EXPECT_NE(QApplication::focusWidget(), comments);
        EXPECT_EQ(comments->toPlainText(), QStringLiteral("Seen at 10:00"));
    }
}

struct RecordingDelegate : CompareTracesDelegate {
    void traceURLs(const std::optional<QString>& trace1URL, const std::optional<QString>& trace2URL) override
    {
        calls.emplace_back(trace1URL, trace2URL);
    }
    std::vector<std::pair<std::optional<QString>, std::optional<QString>>> calls;
};

// Once both files are chosen, Return is OK, also with the focus still on the button that chose the
// second file; Space presses the focused button.
TEST(KeyboardSecondaryWindows, ReturnIsOKInCompareTracesOnceBothFilesAreChosen)
{
    FakeDialogs dialogs;
    RecordingDelegate delegate;
    QPointer<CompareTracesWindowController> window = new CompareTracesWindowController(&dialogs);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setDelegate(&delegate);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QString first = QStringLiteral("/traces/first.csv");
    const QString second = QStringLiteral("/traces/second.csv");
    for (const auto& [button, path] : { std::pair { window->loadTrace1Button(), first }, { window->loadTrace2Button(), second } }) {
        dialogs.nextChoice = path;
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
    }
    ASSERT_EQ(dialogs.choosers.size(), 2u);
    EXPECT_EQ(window->trace2URL(), second);
    ASSERT_EQ(QApplication::focusWidget(), window->loadTrace2Button());
    EXPECT_TRUE(window->okButton()->isDefault());

    QTest::keyClick(window->loadTrace2Button(), Qt::Key_Return);
    EXPECT_EQ(dialogs.choosers.size(), 2u);
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_EQ(delegate.calls[0].first, first);
    EXPECT_EQ(delegate.calls[0].second, second);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull() || !window->isVisible(); }, 5000));
    delete window.data();
}

} // namespace
