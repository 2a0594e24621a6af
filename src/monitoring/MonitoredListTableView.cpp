/*
 * Handles focus and cell editing for the list table. A watcher on application focus changes
 * remembers the current cell and clears it when focus moves to another control, and focusInEvent
 * puts it back. closeEditor turns Tab out of a cell into moving focus out of the table.
 * commitOpenEditor lets the dialog write a pending edit before it saves.
 */
#include "monitoring/MonitoredListTableView.h"

#include <QApplication>

MonitoredListTableView::MonitoredListTableView(QWidget* parent)
    : QTableView(parent)
{
    // Without this, Tab would walk through the cells instead of leaving the table.
    setTabKeyNavigation(false);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const auto inside = [this](const QWidget* widget) { return widget == this || isAncestorOf(widget); };
        // Only for another control: a window that goes inactive keeps its focus where it was.
        if (!old || !now || !inside(old) || inside(now) || !selectionModel())
            return;
        left_ = currentIndex();
        // NoUpdate moves the current cell without touching the selection, so the selected row
        // stays highlighted.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    });
}

void MonitoredListTableView::focusInEvent(QFocusEvent* event)
{
    if (left_.isValid() && !currentIndex().isValid() && selectionModel())
        selectionModel()->setCurrentIndex(left_, QItemSelectionModel::NoUpdate);
    // Cleared every time, so a stale cell is not restored after the user has picked another one.
    left_ = QPersistentModelIndex();
    QTableView::focusInEvent(event);
}

void MonitoredListTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab in a cell editor asks for the next cell; here it goes on to the buttons.
    const bool tab = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, tab ? QAbstractItemDelegate::NoHint : hint);
    if (tab)
        focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

bool MonitoredListTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!QTableView::edit(index, trigger, event))
        return false;
    if (QWidget* editor = indexWidget(index))
        editor->setAccessibleName(model()->headerData(index.column(), Qt::Horizontal).toString());
    return true;
}

void MonitoredListTableView::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
