#include "ShellFixture.h"
#include "UnnamedControls.h"
#include "modes/ChildViewController.h"
#include "shell/MnemonicMenu.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <map>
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
    // Every item has a letter of its own within its menu; the Analysis items keep their titles.
    for (QAction* menuItem : window->menuBar()->actions()) {
        QMenu* menu = menuItem->menu();
        auto* marked = qobject_cast<MnemonicMenu*>(menu);
        QList<QKeySequence> letters;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator())
                continue;
            const QString shown = marked ? marked->markedText(item) : item->text();
            EXPECT_EQ(QString(shown).remove(QLatin1Char('&')), QString(item->text()).remove(QLatin1Char('&')));
            const QKeySequence letter = QKeySequence::mnemonic(shown);
            EXPECT_FALSE(letter.isEmpty()) << shown.toStdString();
            EXPECT_FALSE(letters.contains(letter)) << shown.toStdString();
            letters << letter;
        }
    }
    EXPECT_EQ(window->createReportAction()->text(), QStringLiteral("Create Report..."));
    for (QAction* action : window->actions())
        keys << action->shortcut();
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys.count(keys[i]), 1) << keys[i].toString().toStdString();
    EXPECT_EQ(parent->menuActions()->loadProfileAction()->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(parent->menuActions()->saveProfileAction()->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_FALSE(window->createReportAction()->shortcut().isEmpty());
    EXPECT_FALSE(window->exportLastTraceAction()->shortcut().isEmpty());
}

std::string nameOf(const QWidget* w)
{
    return (QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName() + QLatin1Char(' ')
        + w->accessibleName())
        .toStdString();
}

// Counts the key presses that reach an item as its shortcut, and keeps the item from running: what
// each item does is tested elsewhere, here only whether its key reaches it.
class ShortcutCatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        reached << static_cast<QAction*>(watched);
        return true;
    }
    QList<QAction*> reached;
};

// Every key of the window and its menus runs its item wherever the focus is, also in a text field
// that would take the key as an editing key (Ctrl+E, Ctrl+Left, Ctrl+Delete); the field keeps its
// text.
TEST_F(KeyboardAccess, EveryWindowKeyWorksFromEveryTextField)
{
    QList<QAction*> items = window->actions();
    for (QAction* menu : window->menuBar()->actions())
        items << menu->menu()->actions();
    ShortcutCatcher catcher;
    QList<QAction*> keyed;
    for (QAction* item : items) {
        if (!item->shortcut().isEmpty()) {
            item->installEventFilter(&catcher);
            keyed << item;
        }
    }
    qsizetype fieldsTried = 0;
    for (int index = 0; index < window->segmentedControl()->segmentCount(); ++index) {
        SCOPED_TRACE(index);
        showMode(index);
        QList<QLineEdit*> fields;
        for (QLineEdit* field : parent->shownMode()->view()->findChildren<QLineEdit*>()) {
            if (field->isVisible() && field->isEnabled() && !field->isReadOnly() && field->focusPolicy() != Qt::NoFocus)
                fields << field;
        }
        fieldsTried += fields.size();
        for (QLineEdit* field : fields) {
            for (QAction* item : keyed) {
                if (!item->isEnabled())
                    continue;
                field->setFocus(Qt::TabFocusReason);
                ASSERT_EQ(QApplication::focusWidget(), field);
                field->setCursorPosition(0);
                const QString text = field->text();
                catcher.reached.clear();
                QTest::keySequence(field, item->shortcut());
                EXPECT_EQ(catcher.reached, QList<QAction*> { item })
                    << item->shortcut().toString().toStdString() << " in " << nameOf(field);
                EXPECT_EQ(field->text(), text) << nameOf(field);
            }
        }
    }
    EXPECT_GT(fieldsTried, 0);
}

// Alt and a letter, or the letter alone, choose an item of an open menu; the Analysis menu's
// letters are drawn in its items without changing their titles.
TEST_F(KeyboardAccess, LettersChooseAnalysisItems)
{
    showMode(0);
    QAction* highest = analysisItem(AnalysisMenuTitle::markerAtHighestPeak);
    QAction* removeAll = analysisItem(AnalysisMenuTitle::removeAllMarkers);
    ASSERT_TRUE(highest && removeAll);
    QSignalSpy highestChosen(highest, &QAction::triggered);
    QSignalSpy removeAllChosen(removeAll, &QAction::triggered);
    QMenu* analysis = MainWindowControls::analysisMenu(window.get());
    // Alt still held from opening the menu, or let go.
    for (const Qt::KeyboardModifiers modifiers : { Qt::KeyboardModifiers(Qt::AltModifier), Qt::KeyboardModifiers() }) {
        for (const auto& [key, letter] : { std::pair { Qt::Key_H, "h" }, { Qt::Key_K, "k" } }) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return analysis->isVisible(); }, 5000));
            QKeyEvent press(QEvent::KeyPress, key, modifiers, QString::fromLatin1(letter));
            QApplication::sendEvent(analysis, &press);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !analysis->isVisible(); }, 5000));
        }
    }
    EXPECT_EQ(highestChosen.size(), 2);
    EXPECT_EQ(removeAllChosen.size(), 2);
    EXPECT_EQ(highest->text(), QStringLiteral("Marker at Highest Peak"));
}

// The controls of `mode` that Tab should stop at. A radio group is one Tab stop, its checked
// button; the arrows move within it.
QList<QWidget*> tabStopsOf(QWidget* mode)
{
    QList<QWidget*> controls;
    for (QWidget* w : mode->findChildren<QWidget*>()) {
        auto* radio = qobject_cast<QRadioButton*>(w);
        if (radio && !radio->isChecked())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy())
            controls << w;
    }
    return controls;
}

// Tab from the window's bar reaches every control of each mode it can take focus on.
TEST_F(KeyboardAccess, TabVisitsEveryControlOfEachMode)
{
    int modesWithControls = 0;
    for (int index = 0; index < window->segmentedControl()->segmentCount(); ++index) {
        SCOPED_TRACE(index);
        showMode(index);
        const QList<QWidget*> controls = tabStopsOf(parent->shownMode()->view());
        if (controls.isEmpty())
            continue;
        ++modesWithControls;
        // From the window's bar, as the user comes into the mode.
        window->segmentedControl()->segment(index)->setFocus(Qt::TabFocusReason);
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
    EXPECT_GT(modesWithControls, 0);
}

// Whether `b` comes after `a` in reading order: on a lower row, or on the same row further right.
bool visuallyAfter(const QWidget* a, const QWidget* b)
{
    const QRect ra(a->mapToGlobal(QPoint()), a->size());
    const QRect rb(b->mapToGlobal(QPoint()), b->size());
    const bool sameRow = rb.top() < ra.bottom() && ra.top() < rb.bottom();
    return sameRow ? rb.left() > ra.left() : rb.top() >= ra.top();
}

// Whether `order` is read in order: the parts of `mode` it passes through (its controls column,
// its charts) are passed one after the other, in reading order, and within each part every control
// comes after the one before it.
void expectVisualOrder(QWidget* mode, const QList<QWidget*>& order)
{
    auto partOf = [mode](QWidget* w) {
        while (w->parentWidget() != mode)
            w = w->parentWidget();
        return w;
    };
    QList<QWidget*> parts;
    for (int i = 0; i < order.size(); ++i) {
        QWidget* part = partOf(order[i]);
        if (parts.isEmpty() || parts.back() != part) {
            EXPECT_FALSE(parts.contains(part)) << "Tab comes back to " << nameOf(part);
            if (!parts.isEmpty()) {
                EXPECT_TRUE(visuallyAfter(parts.back(), part)) << nameOf(parts.back()) << " then " << nameOf(part);
            }
            parts << part;
        } else {
            EXPECT_TRUE(visuallyAfter(order[i - 1], order[i])) << nameOf(order[i - 1]) << " then " << nameOf(order[i]);
        }
    }
}

// The controls of `mode` in the order Tab reaches them, coming from the window's bar.
QList<QWidget*> tabOrderOf(QWidget* mode, QWidget* bar)
{
    bar->setFocus(Qt::TabFocusReason);
    QList<QWidget*> order;
    for (int presses = 0; presses < 200; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || (order.contains(focus)) || (!order.isEmpty() && !mode->isAncestorOf(focus)))
            break;
        if (mode->isAncestorOf(focus))
            order << focus;
    }
    return order;
}

// Tab goes through each mode's controls as they are read, top to bottom and, within a row, left to
// right, the controls column before the charts beside it; in spectrum analysis the four fields keep their order start, stop, threshold, scale.
TEST_F(KeyboardAccess, TabGoesThroughEachModeInVisualOrder)
{
    for (int index = 0; index < window->segmentedControl()->segmentCount(); ++index) {
        SCOPED_TRACE(index);
        showMode(index);
        QWidget* mode = parent->shownMode()->view();
        const QList<QWidget*> order = tabOrderOf(mode, window->segmentedControl()->segment(index));
        ASSERT_EQ(order.isEmpty(), tabStopsOf(mode).isEmpty());
        expectVisualOrder(mode, order);
        if (index != 0)
            continue;
        std::vector<qsizetype> fields;
        for (const char* name : { "startFreqTextField", "stopFreqTextField", "thresholdTextField", "verticalScaleTextField" })
            fields.push_back(order.indexOf(mode->findChild<QLineEdit*>(QString::fromLatin1(name))));
        EXPECT_TRUE(std::is_sorted(fields.begin(), fields.end()));
        EXPECT_EQ(fields.front(), 0);
    }
}

// How far a control drawn with the focus differs from itself drawn without it, as the largest
// change of a colour channel; a text field is compared along its edge only, where its frame shows
// the focus, since the text cursor inside it would differ anyway.
int focusContrast(QWidget* control)
{
    control->clearFocus();
    const QImage unfocused = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    control->setFocus(Qt::TabFocusReason);
    const QImage focused = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int edge = qobject_cast<QLineEdit*>(control) ? 3 : std::max(unfocused.width(), unfocused.height());
    int most = 0;
    for (int y = 0; y < std::min(focused.height(), unfocused.height()); ++y) {
        for (int x = 0; x < std::min(focused.width(), unfocused.width()); ++x) {
            if (x >= edge && y >= edge && x < focused.width() - edge && y < focused.height() - edge)
                continue;
            const QRgb a = unfocused.pixel(x, y);
            const QRgb b = focused.pixel(x, y);
            most = std::max({ most, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)) });
        }
    }
    return most;
}

// Wherever the focus is, it shows: every control Tab stops at, in the window's bar and in each
// mode, is drawn plainly different while it has the focus.
TEST_F(KeyboardAccess, TheFocusedControlShowsItHasTheFocus)
{
    constexpr int visible = 48;
    for (int index = 0; index < window->segmentedControl()->segmentCount(); ++index) {
        SCOPED_TRACE(index);
        showMode(index);
        QList<QWidget*> controls = tabOrderOf(parent->shownMode()->view(), window->segmentedControl()->segment(index));
        for (int segment = 0; segment < window->segmentedControl()->segmentCount(); ++segment)
            controls << window->segmentedControl()->segment(segment);
        controls << button();
        for (QWidget* control : controls) {
            if (control->isEnabled()) {
                EXPECT_GE(focusContrast(control), visible) << nameOf(control);
            }
        }
    }
}

// The resolution-bandwidth buttons and the mode switcher take the arrow keys: an arrow moves to
// the neighbouring button in its direction and turns it on, as a click does.
TEST_F(KeyboardAccess, ArrowKeysMoveWithinRadioGroups)
{
    showMode(0);
    QWidget* mode = parent->shownMode()->view();
    auto* first = mode->findChild<QRadioButton*>(QStringLiteral("defaultRadioButton"));
    ASSERT_NE(first, nullptr);
    first->click();
    first->setFocus(Qt::TabFocusReason);
    const std::vector<std::pair<Qt::Key, const char*>> moves { { Qt::Key_Down, "_1000KHzRadioButton" },
        { Qt::Key_Right, "_500KHzRadioButton" }, { Qt::Key_Down, "_100KHzRadioButton" },
        { Qt::Key_Left, "_250KHzRadioButton" }, { Qt::Key_Up, "_1000KHzRadioButton" },
        { Qt::Key_Up, "defaultRadioButton" } };
    const std::map<std::string, std::uint64_t> rbw { { "defaultRadioButton", 0 }, { "_1000KHzRadioButton", 1'000'000 },
        { "_500KHzRadioButton", 500'000 }, { "_250KHzRadioButton", 250'000 }, { "_100KHzRadioButton", 100'000 } };
    for (const auto& [key, name] : moves) {
        SCOPED_TRACE(name);
        QTest::keyClick(QApplication::focusWidget(), key);
        auto* focused = qobject_cast<QRadioButton*>(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName().toStdString(), name);
        EXPECT_TRUE(focused->isChecked());
        EXPECT_EQ(parent->shownMode()->rbwHz(), rbw.at(name));
    }

    SegmentedControl* switcher = window->segmentedControl();
    switcher->segment(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(switcher->segment(0), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), switcher->segment(1));
    EXPECT_EQ(switcher->selectedSegment(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return parent->shownMode() == parent->modes()[1]; }, 5000));
    QTest::keyClick(switcher->segment(1), Qt::Key_Left);
    EXPECT_EQ(switcher->selectedSegment(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return parent->shownMode() == parent->modes()[0]; }, 5000));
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
