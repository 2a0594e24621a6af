#include "monitoring/MonitoredListTableView.h"

MonitoredListTableView::MonitoredListTableView(QWidget* parent)
    : QTableView(parent)
{
    setTabKeyNavigation(false);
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
