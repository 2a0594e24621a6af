/*
 * Runs both monitored-list editors through the same cases, as typed tests over the frequency and
 * band list kinds. Each case prefills settings slots, opens the editor as a window-modal sheet
 * over a shown window, and edits the table model directly. It then closes the editor one of five
 * ways and compares what the delegate was told with what the store holds. ListUnderTest maps one
 * Entry onto each kind's record and column texts, and supplies a delegate that records every
 * dismissal. Further tests cover text still in a cell editor, texts longer than the store keeps,
 * keyboard focus, the read-only ID column and the sheet factory.
 */
#include "monitoring/EditMonBandsViewController.h"
#include "monitoring/EditMonFreqsViewController.h"
#include "monitoring/MonitoredListEditorSheets.h"
#include "monitoring/MonitoredListTableView.h"
#include "settings/MonitoredItemDictionary.h"
#include "settings/UserDefaultsManager.h"
#include "support/FakeDialogs.h"
#include "support/WidgetLookup.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One entry of a case, written for both lists: a frequency, or a band from `start` to `stop`.
struct Entry {
    bool enabled;
    const char* ID;
    // Read only by the frequency list, while `start` and `stop` below are read only by the band
    // list.
    const char* frequency;
    const char* start;
    const char* stop;
    const char* description = "";
};

bool editorShown()
{
    // True while a MonitoredListEditor is found among the shown dialogs; Calls samples this at the
    // moment of each report.
    return shownDialog<MonitoredListEditor>() != nullptr;
}

// Save and Return store the table; Cancel, Escape and CloseBox leave the store as it was, as the
// first typed test checks.
enum class Close { Save, Cancel, Escape, CloseBox, Return };

struct EditorCase {
    const char* name;
    std::optional<RFEProperties> limits;
    std::map<int, Entry> stored; // slots stored before the editor opens
    std::map<int, Entry> edits; // what the user changes in the table
    Close close;
    std::map<int, Entry> expected; // slots stored afterwards (the rest: untouched defaults)
    std::vector<int> rejected; // slots reported as refused, in order
};

// What an editor reported, and whether it was still shown then.
template <class Record> struct Calls {
    struct Call {
        std::int64_t result;
        std::optional<std::vector<Record>> rejected;
        bool editorStillOpen;
    };
    // Sampling editorShown here, inside the callback, lets a test tell a report made before the
    // editor closed from one made after.
    void record(std::int64_t result, const std::optional<std::vector<Record>>& rejected)
    {
        calls.push_back({ result, rejected, editorShown() });
    }
    std::vector<Call> calls;
};

// What differs between the two lists in these tests.
template <class Kind> struct ListUnderTest;

template <> struct ListUnderTest<MonFreqsListKind> {
    using Record = MonitoredFrequency;
    static Record record(const Entry& e)
    {
        return Record(e.enabled, QString::fromLatin1(e.ID), QString::fromLatin1(e.frequency),
            QString::fromLatin1(e.description));
    }
    // Texts in column order from kFirstValueColumn on: the frequency, then the description.
    static QStringList values(const Entry& e)
    {
        return { QString::fromLatin1(e.frequency), QString::fromLatin1(e.description) };
    }
    struct Delegate : EditMonFreqsDelegate, Calls<Record> {
        void editMonFreqsControllerDismissed(
            std::int64_t result, const std::optional<std::vector<Record>>& rejected) override
        {
            record(result, rejected);
        }
    };
};

template <> struct ListUnderTest<MonBandsListKind> {
    using Record = MonitoredBand;
    static Record record(const Entry& e)
    {
        return Record(e.enabled, QString::fromLatin1(e.ID), QString::fromLatin1(e.start),
            QString::fromLatin1(e.stop), QString::fromLatin1(e.description));
    }
    // Start, stop, then description: one more value column than the frequency list has.
    static QStringList values(const Entry& e)
    {
        return { QString::fromLatin1(e.start), QString::fromLatin1(e.stop),
            QString::fromLatin1(e.description) };
    }
    struct Delegate : EditMonBandsDelegate, Calls<Record> {
        void editMonBandsControllerDismissed(
            std::int64_t result, const std::optional<std::vector<Record>>& rejected) override
        {
            record(result, rejected);
        }
    };
};

// Admits 15 to 2700 MHz: the cases store both ends and refuse 14.999999 and 2700.000001.
const RFEProperties demo = RFEProperties::demo();

// Each case runs on both editors.
const EditorCase editorCases[] = {
    { "Save without a change rewrites every row, numbered by row, and refuses what the limits do not admit",
        demo,
        { { 2, { true, "9", "433.92", "430", "440", "gate" } }, { 4, { true, "5", "3000", "2690", "2750" } },
            { 6, { false, "x", "abc", "abc", "", "spare" } } },
        {}, Close::Save,
        { { 2, { true, "3", "433.92", "430", "440", "gate" } }, { 4, { false, "5", "3000", "2690", "2750" } },
            { 6, { false, "7", "abc", "abc", "", "spare" } }, { 0, { false, "1", "0", "0", "0" } },
            { 19, { false, "20", "0", "0", "0" } } },
        { 4 } },
    { "Edits anywhere in the list are saved, the limits' ends included", demo, {},
        { { 0, { true, "1", "15", "15", "17" } }, { 1, { true, "2", "2700", "2698", "2700", "top" } },
            { 10, { true, "11", "abc", "abc", "110" } },
            { 19, { true, "20", "100", "100", "110", "last" } } },
        Close::Save,
        { { 0, { true, "1", "15", "15", "17" } }, { 1, { true, "2", "2700", "2698", "2700", "top" } },
            { 10, { false, "11", "abc", "abc", "110" } },
            { 19, { true, "20", "100", "100", "110", "last" } } },
        { 10 } },
    { "Refused rows are reported in row order", demo, {},
        { { 12, { true, "13", "14.999999", "14.999999", "20" } },
            { 3, { true, "4", "2700.000001", "2690", "2700.000001" } },
            { 7, { true, "8", "-100", "-100", "100" } } },
        Close::Save,
        { { 3, { false, "4", "2700.000001", "2690", "2700.000001" } },
            { 7, { false, "8", "-100", "-100", "100" } },
            { 12, { false, "13", "14.999999", "14.999999", "20" } } },
        { 3, 7, 12 } },
    { "Without limits every enabled row is switched off and reported", std::nullopt,
        { { 0, { true, "1", "100", "100", "110" } } }, { { 5, { true, "6", "433.92", "430", "440" } } },
        Close::Save,
        { { 0, { false, "1", "100", "100", "110" } }, { 5, { false, "6", "433.92", "430", "440" } } },
        { 0, 5 } },
    { "Return presses Save", demo, {}, { { 1, { true, "2", "100", "100", "110" } } }, Close::Return,
        { { 1, { true, "2", "100", "100", "110" } } }, {} },
    { "Cancel stores nothing", demo, { { 2, { true, "9", "433.92", "430", "440" } } },
        { { 2, { false, "9", "500", "500", "510" } }, { 3, { true, "4", "100", "100", "110" } } },
        Close::Cancel, { { 2, { true, "9", "433.92", "430", "440" } } }, {} },
    { "Esc is Cancel", demo, {}, { { 3, { true, "4", "100", "100", "110" } } }, Close::Escape, {}, {} },
    { "The close box is Cancel", demo, {}, { { 3, { true, "4", "100", "100", "110" } } }, Close::CloseBox, {},
        {} },
};

template <class Kind> class MonitoredListEditorTable : public ::testing::Test {
protected:
    using List = ListUnderTest<Kind>;
    using Record = typename List::Record;

    void SetUp() override
    {
        // Clears every stored slot. The renumbering test calls SetUp again for each case, so every
        // case starts from the same empty store.
        UserDefaultsManager::sharedInstance().removePersistentDomain();
        window.resize(800, 700);
        window.show();
    }

    static std::vector<std::optional<Record>> storedItems()
    {
        std::vector<std::optional<Record>> items;
        // Kind::load yields an optional for each slot, so a slot that loads nothing compares as
        // empty.
        for (std::int64_t slot = 0; slot < UserDefaultsManager::monFreqBandCount(); ++slot)
            items.push_back(Kind::load(slot));
        return items;
    }

    QWidget window;
    typename List::Delegate delegate;
};

using Kinds = ::testing::Types<MonFreqsListKind, MonBandsListKind>;
TYPED_TEST_SUITE(MonitoredListEditorTable, Kinds);

TYPED_TEST(MonitoredListEditorTable, SaveCancelAndRenumbering)
{
    using List = ListUnderTest<TypeParam>;
    using Record = typename List::Record;
    for (const EditorCase& c : editorCases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture object, so the store and the recorded calls are reset by
        // hand before each case.
        this->SetUp();
        this->delegate.calls.clear();
        for (const auto& [slot, entry] : c.stored)
            TypeParam::store(List::record(entry), slot);
        // Snapshot for the cancelling cases, which must leave every slot exactly as it is here.
        const std::vector<std::optional<Record>> before = this->storedItems();

        // The QPointer turns null once the editor object is destroyed, and the wait after closing
        // relies on that.
        QPointer<MonitoredListEditor> editor
            = MonitoredListEditorOf<TypeParam>::show(&this->window, &this->delegate, c.limits);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
        EXPECT_EQ(editor->windowModality(), Qt::WindowModal);
        MonitoredListModel* model = editor->model();
        ASSERT_EQ(model->rowCount(), 20);
        // Before saving, rows show the stored IDs as they are, such as "9" in slot 2 of the first
        // case; renumbering happens only on Save.
        for (const auto& [slot, entry] : c.stored) {
            EXPECT_EQ(
                model->data(model->index(slot, MonitoredListModel::kIDColumn), Qt::DisplayRole).toString(),
                QString::fromLatin1(entry.ID));
        }
        for (const auto& [slot, entry] : c.edits) {
            // The enabled box is set through the check-state role, then each value text through
            // the edit role.
            model->setData(model->index(slot, MonitoredListModel::kEnabledColumn),
                entry.enabled ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
            const QStringList values = List::values(entry);
            for (int i = 0; i < values.size(); ++i)
                model->setData(
                    model->index(slot, MonitoredListModel::kFirstValueColumn + i), values[i], Qt::EditRole);
        }

        switch (c.close) {
        case Close::Save:
            editor->saveButton()->click();
            break;
        case Close::Return:
            // Return on the table saves, as the case "Return presses Save" expects.
            QTest::keyClick(editor->tableView(), Qt::Key_Return);
            break;
        case Close::Cancel:
            editor->cancelButton()->click();
            break;
        case Close::Escape:
            QTest::keyClick(editor->tableView(), Qt::Key_Escape);
            break;
        case Close::CloseBox:
            editor->close();
            break;
        }
        // It reports once, while still shown, and is gone afterwards.
        ASSERT_EQ(this->delegate.calls.size(), 1u);
        const auto& call = this->delegate.calls[0];
        EXPECT_TRUE(call.editorStillOpen);
        // Destruction can come after the click returns, so the test waits up to five seconds for
        // it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, 5000));

        const std::vector<std::optional<Record>> after = this->storedItems();
        const bool saved = c.close == Close::Save || c.close == Close::Return;
        // The result is 1 for a save and 0 for any cancelling close.
        EXPECT_EQ(call.result, saved ? 1 : 0);
        if (!saved) {
            // A cancel reports no refused list at all, not an empty one.
            EXPECT_FALSE(call.rejected);
            EXPECT_EQ(after, before);
            continue;
        }
        // Every saving case reports a list, which is empty when nothing was refused, as in the
        // Return case.
        ASSERT_TRUE(call.rejected);
        std::vector<Record> expectedRejected;
        // Refused records are compared in their stored form. In the first case, slot 4 was stored
        // enabled with 3000, but it is reported, and stored, switched off with ID "5".
        for (int slot : c.rejected)
            expectedRejected.push_back(List::record(c.expected.at(slot)));
        EXPECT_EQ(*call.rejected, expectedRejected);
        // Only slots named in `expected` are checked field by field. Slot 6 of the first case
        // shows that a disabled row holding "abc" is kept and not reported, since only enabled
        // rows are judged against the limits.
        for (const auto& [slot, entry] : c.expected)
            EXPECT_EQ(after[slot], List::record(entry)) << "slot " << slot;
        // Every slot was written back with its row's ID.
        for (std::size_t slot = 0; slot < after.size(); ++slot)
            EXPECT_EQ(after[slot]->ID, QString::number(slot + 1));
    }
}

TYPED_TEST(MonitoredListEditorTable, ATextStillBeingTypedIsSaved)
{
    QPointer<MonitoredListEditor> editor
        = MonitoredListEditorOf<TypeParam>::show(&this->window, &this->delegate, demo);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    MonitoredListTableView* table = editor->tableView();
    const QModelIndex last = editor->model()->index(19, MonitoredListModel::kFirstValueColumn);
    // Column 0 is the enabled box; switching row 20 on makes its value subject to the limits.
    editor->model()->setData(editor->model()->index(19, 0), Qt::Checked, Qt::CheckStateRole);
    table->scrollTo(last);
    table->setCurrentIndex(last);
    // Opens a cell editor on the last row's first value, so the text below is typed into a line
    // edit rather than set on the model.
    table->edit(last);
    auto* field = table->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    field->selectAll();
    // 3000 is above the demo limit, so a save that sees it must refuse and report it.
    QTest::keyClicks(field, QStringLiteral("3000"));
    // Scrolled away and saved without leaving the cell.
    table->scrollToTop();
    // The cell editor has been neither closed nor committed, so Save has to take its text itself.
    editor->saveButton()->click();
    ASSERT_EQ(this->delegate.calls.size(), 1u);
    ASSERT_TRUE(this->delegate.calls[0].rejected);
    ASSERT_EQ(this->delegate.calls[0].rejected->size(), 1u);
    // The refused record carries "3000", which shows that the uncommitted text reached the save.
    EXPECT_EQ(TypeParam::values(this->delegate.calls[0].rejected->front()).front(), QStringLiteral("3000"));
    const auto stored = TypeParam::load(19);
    ASSERT_TRUE(stored);
    // Refused, so stored switched off, but with the typed text kept.
    EXPECT_FALSE(stored->enabled);
    EXPECT_EQ(TypeParam::values(*stored).front(), QStringLiteral("3000"));
}

// A cell takes far more than the settings store keeps of a text: Save stores the beginning of a
// longer text and names, once the editor has closed, the items whose texts it cut.
TYPED_TEST(MonitoredListEditorTable, SaveNamesTheItemsWhoseTextsItCut)
{
    // The sheet below quotes this limit as 4,096.
    constexpr qsizetype limit = MonitoredItemDictionary::maximumTextLength;
    FakeDialogs dialogs;
    QPointer<MonitoredListEditor> editor
        = MonitoredListEditorOf<TypeParam>::show(&this->window, &this->delegate, demo, &dialogs);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    MonitoredListModel* model = editor->model();
    const int first = MonitoredListModel::kFirstValueColumn;
    // The description is the last column for both kinds.
    const int description = model->columnCount() - 1;
    const auto type = [&](int row, int column, const QString& text) {
        ASSERT_TRUE(model->setData(model->index(row, column), text, Qt::EditRole));
    };
    // Row 2 (item 3) goes one character over and row 4 is exactly at the limit, so it is not cut.
    // Row 9 (item 10) is over in two texts, and row 12 holds a normal value.
    type(2, description, QString(limit + 1, QLatin1Char('a')));
    type(4, description, QString(limit, QLatin1Char('b'))); // fits
    type(9, first, QString(32767, QLatin1Char('9')));
    type(9, description, QString(limit + 5, QLatin1Char('c')));
    type(12, first, QStringLiteral("433.92"));
    editor->saveButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, 5000));

    // One sheet covers all cut items and is shown on the parent window after the editor closed.
    // Item 10 is named once, though two of its texts were cut.
    ASSERT_EQ(dialogs.sheets.size(), 1u) << dialogs.shown().toStdString();
    const FakeDialogs::Alert& sheet = dialogs.sheets[0];
    EXPECT_EQ(sheet.kind, FakeDialogs::Kind::informationSheet);
    EXPECT_EQ(sheet.window, &this->window);
    EXPECT_EQ(sheet.message, QStringLiteral("Texts Shortened"));
    EXPECT_EQ(sheet.informativeText,
        QStringLiteral("Only the first 4,096 characters of a text are kept: longer texts were cut in items 3 and 10."));
    const auto stored = [](int slot) { return TypeParam::values(*TypeParam::load(slot)); };
    EXPECT_EQ(stored(2).last(), QString(limit, QLatin1Char('a')));
    EXPECT_EQ(stored(4).last(), QString(limit, QLatin1Char('b')));
    EXPECT_EQ(stored(9).first(), QString(limit, QLatin1Char('9')));
    EXPECT_EQ(stored(9).last(), QString(limit, QLatin1Char('c')));
    EXPECT_EQ(stored(12).first(), QStringLiteral("433.92"));

    // Nothing cut, nothing said.
    dialogs.sheets.clear();
    // The reopened editor loads texts already cut to the limit, so this save shortens nothing.
    editor = MonitoredListEditorOf<TypeParam>::show(&this->window, &this->delegate, demo, &dialogs);
    editor->saveButton()->click();
    EXPECT_TRUE(dialogs.sheets.empty()) << dialogs.shown().toStdString();
}

// Tab and Shift+Tab leave the table for the buttons, also from a cell being typed in, whose text
// stays; the arrow keys move from cell to cell.
TYPED_TEST(MonitoredListEditorTable, TabLeavesTheTableAndArrowsMoveWithinIt)
{
    QPointer<MonitoredListEditor> editor
        = MonitoredListEditorOf<TypeParam>::show(&this->window, &this->delegate, demo);
    // Waits for activation, not only exposure, because the focus and key checks need an active
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    MonitoredListTableView* table = editor->tableView();
    MonitoredListModel* model = editor->model();
    const QModelIndex first = model->index(0, MonitoredListModel::kFirstValueColumn);
    table->setFocus(Qt::TabFocusReason);
    table->setCurrentIndex(first);

    // Right, Down and Left move the current cell without leaving the table.
    QTest::keyClick(table, Qt::Key_Right);
    EXPECT_EQ(table->currentIndex(), first.siblingAtColumn(first.column() + 1));
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->currentIndex(), model->index(1, first.column() + 1));
    QTest::keyClick(table, Qt::Key_Left);
    EXPECT_EQ(table->currentIndex(), model->index(1, first.column()));

    const struct {
        Qt::KeyboardModifiers modifiers;
        bool typing;
        // The button that Tab or Shift+Tab must reach: Tab goes to Cancel, and Shift+Tab goes to
        // Save.
        QPushButton* (MonitoredListEditor::*reached)() const;
    } cases[] = {
        { Qt::NoModifier, false, &MonitoredListEditor::cancelButton },
        { Qt::ShiftModifier, false, &MonitoredListEditor::saveButton },
        { Qt::NoModifier, true, &MonitoredListEditor::cancelButton },
        { Qt::ShiftModifier, true, &MonitoredListEditor::saveButton },
    };
    // Each typing case types a new number, so the text check cannot pass on an earlier case's
    // text.
    int typed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typing ? "typing, " : "") + (c.modifiers ? "Shift+Tab" : "Tab"));
        table->setFocus(Qt::TabFocusReason);
        table->setCurrentIndex(first);
        QWidget* from = table;
        if (c.typing) {
            // A key typed on the table opens the cell's line edit and gives it the focus, which
            // the next check confirms.
            QTest::keyClicks(table, QString::number(++typed));
            from = QApplication::focusWidget();
            ASSERT_TRUE(qobject_cast<QLineEdit*>(from));
        }
        // Shift+Tab comes from the platform as Backtab.
        QTest::keyClick(from, c.modifiers ? Qt::Key_Backtab : Qt::Key_Tab, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), (editor->*c.reached)());
        EXPECT_EQ(table->indexWidget(first), nullptr);
        if (c.typing) {
            // The typed text was committed to the model on the way out.
            EXPECT_EQ(model->data(first, Qt::EditRole).toString(), QString::number(typed));
        }
    }
    editor->cancelButton()->click();
}

TYPED_TEST(MonitoredListEditorTable, TheIDColumnCannotBeEdited)
{
    MonitoredListEditorOf<TypeParam> editor(&this->delegate, demo);
    MonitoredListModel* model = editor.model();
    const QModelIndex id = model->index(0, MonitoredListModel::kIDColumn);
    EXPECT_FALSE(model->flags(id) & Qt::ItemIsEditable);
    // setData on the ID column is refused, and the row keeps its number, "1".
    EXPECT_FALSE(model->setData(id, QStringLiteral("99"), Qt::EditRole));
    EXPECT_EQ(model->data(id, Qt::DisplayRole).toString(), QStringLiteral("1"));
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(model->flags(model->index(0, MonitoredListModel::kFirstValueColumn)) & Qt::ItemIsEditable);
}

TEST(MonitoredListEditorSheets, OpenEachEditorAsASheetOfTheWindow)
{
    QWidget window;
    window.show();
    ListUnderTest<MonFreqsListKind>::Delegate frequencies;
    ListUnderTest<MonBandsListKind>::Delegate bands;
    // The sheets come up as children of the window, which is how findChild locates them.
    MonitoredListEditorSheets::system().showMonFreqsEditor(&window, &frequencies, demo);
    auto* editor = window.findChild<MonitoredListEditor*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowModality(), Qt::WindowModal);
    // Four columns for frequencies and five for bands: the band list has a start and a stop where
    // the frequency list has one value.
    EXPECT_EQ(editor->model()->columnCount(), 4);
    EXPECT_EQ(dynamic_cast<EditMonFreqsViewController*>(editor)->rfeProperties(), demo);
    editor->cancelButton()->click();
    // The cancel closes the sheet; only once it is gone can the band editor below be the one
    // findChild returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.findChild<MonitoredListEditor*>(); }, 5000));

    MonitoredListEditorSheets::system().showMonBandsEditor(&window, &bands, std::nullopt);
    editor = window.findChild<MonitoredListEditor*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->model()->columnCount(), 5);
    EXPECT_EQ(dynamic_cast<EditMonBandsViewController*>(editor)->rfeProperties(), std::nullopt);
    editor->saveButton()->click();
    ASSERT_EQ(bands.calls.size(), 1u);
    EXPECT_EQ(bands.calls[0].result, 1);
    // The frequency delegate's one report is the earlier cancel; the band save adds none to it.
    EXPECT_EQ(frequencies.calls.size(), 1u);
}

} // namespace
