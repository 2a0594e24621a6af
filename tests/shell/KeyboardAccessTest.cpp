#include "ShellFixture.h"
#include "UnnamedControls.h"
#include "modes/ChildViewController.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

// Every control reachable and named without a mouse: the window's keys, Tab through each mode and
// the accessibility tree of each mode.
namespace {

class KeyboardAccess : public Shell {
protected:
    void SetUp() override { startWithApplicationModes(); }

    void showMode(int index)
    {
        clickSegment(index);
        ASSERT_TRUE(QTest::qWaitFor([&] { return parent->shownMode() != nullptr; }, 5000));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
};

TEST_F(KeyboardAccess, ModeKeysFollowTheSwitcherAndRestWhileCollecting)
{
    const QList<QAction*>& keys = window->modeActions();
    ASSERT_EQ(keys.size(), window->segmentedControl()->segmentCount());
    for (int i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i]->shortcut(), QKeySequence(QStringLiteral("Ctrl+%1").arg(i + 1)));
        EXPECT_EQ(keys[i]->text(), window->segmentedControl()->segment(i)->text());
    }
    window->setCollectingData(true);
    for (QAction* key : keys)
        EXPECT_FALSE(key->isEnabled());
    window->setCollectingData(false);
    for (QAction* key : keys)
        EXPECT_TRUE(key->isEnabled());
    EXPECT_EQ(window->startStopAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    EXPECT_TRUE(button()->toolTip().contains(QKeySequence(QStringLiteral("Ctrl+R")).toString(QKeySequence::NativeText)));
    EXPECT_EQ(button()->accessibleName(), QStringLiteral("Start/Stop"));
}

TEST_F(KeyboardAccess, MenusHaveMnemonicsAndNoTwoKeysClash)
{
    QStringList titles;
    QList<QKeySequence> keys;
    for (QAction* menu : window->menuBar()->actions()) {
        EXPECT_FALSE(QKeySequence::mnemonic(menu->text()).isEmpty()) << menu->text().toStdString();
        titles << QString(menu->text()).remove(QLatin1Char('&'));
        for (QAction* item : menu->menu()->actions()) {
            if (!item->shortcut().isEmpty())
                keys << item->shortcut();
        }
    }
    EXPECT_EQ(titles, (QStringList { "File", "Analysis", "Monitor", "Help" }));
    for (QAction* action : window->actions())
        keys << action->shortcut();
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys.count(keys[i]), 1) << keys[i].toString().toStdString();
    EXPECT_EQ(parent->menuActions()->loadProfileAction()->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(parent->menuActions()->saveProfileAction()->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_FALSE(window->createReportAction()->shortcut().isEmpty());
    EXPECT_FALSE(window->exportLastTraceAction()->shortcut().isEmpty());
}

// Tab from the first control of each mode reaches every control it can take focus on.
TEST_F(KeyboardAccess, TabVisitsEveryControlOfEachMode)
{
    for (int index = 0; index < window->segmentedControl()->segmentCount(); ++index) {
        SCOPED_TRACE(index);
        showMode(index);
        QWidget* mode = parent->shownMode()->view();
        QList<QWidget*> controls;
        for (QWidget* w : mode->findChildren<QWidget*>()) {
            // A radio group is one Tab stop, its checked button; the arrows move within it.
            auto* radio = qobject_cast<QRadioButton*>(w);
            if (radio && !radio->isChecked())
                continue;
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy())
                controls << w;
        }
        ASSERT_FALSE(controls.isEmpty());
        QWidget* first = controls.front()->window()->nextInFocusChain();
        while (!controls.contains(first))
            first = first->nextInFocusChain();
        first->setFocus(Qt::TabFocusReason);
        QList<QWidget*> visited;
        for (int presses = 0; presses < 500 && visited.size() < controls.size(); ++presses) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            if (controls.contains(focus) && !visited.contains(focus))
                visited << focus;
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        for (QWidget* w : controls)
            EXPECT_TRUE(visited.contains(w)) << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
}

TEST_F(KeyboardAccess, SpectrumTabGoesDownTheColumnKeepingTheFieldsOrder)
{
    showMode(0);
    QWidget* mode = parent->shownMode()->view();
    auto* start = mode->findChild<QLineEdit*>(QStringLiteral("startFreqTextField"));
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget*> order { start };
    for (int presses = 0; presses < 60; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (focus == start || !start->parentWidget()->parentWidget()->isAncestorOf(focus))
            break;
        order << focus;
    }
    // Top to bottom; within a row, left to right.
    for (int i = 1; i < order.size(); ++i) {
        const QRect a(order[i - 1]->mapToGlobal(QPoint()), order[i - 1]->size());
        const QRect b(order[i]->mapToGlobal(QPoint()), order[i]->size());
        const bool sameRow = b.top() < a.bottom() && a.top() < b.bottom();
        EXPECT_TRUE(sameRow ? b.left() > a.left() : b.top() >= a.top())
            << order[i - 1]->objectName().toStdString() << " then " << order[i]->objectName().toStdString();
    }
    std::vector<qsizetype> fields;
    for (const char* name : { "startFreqTextField", "stopFreqTextField", "thresholdTextField", "verticalScaleTextField" })
        fields.push_back(order.indexOf(mode->findChild<QLineEdit*>(QString::fromLatin1(name))));
    EXPECT_TRUE(std::is_sorted(fields.begin(), fields.end()));
    EXPECT_GE(fields.front(), 0);
    EXPECT_TRUE(order.contains(mode->findChild<QWidget*>(QStringLiteral("presetPopUpButton"))));
    EXPECT_TRUE(order.contains(mode->findChild<QWidget*>(QStringLiteral("autoScaleCheckBox"))));
}

TEST_F(KeyboardAccess, EveryInteractiveControlOfEveryModeIsNamed)
{
    for (int index = 0; index < window->segmentedControl()->segmentCount(); ++index) {
        SCOPED_TRACE(index);
        showMode(index);
        const QStringList unnamed = unnamedControls(window.get());
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
    }
    QStringList names;
    for (int i = 0; i < window->segmentedControl()->segmentCount(); ++i)
        names << window->segmentedControl()->segment(i)->accessibleName();
    EXPECT_EQ(names, ModeList::titles());
}

} // namespace
