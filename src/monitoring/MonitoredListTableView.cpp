#include "monitoring/MonitoredListTableView.h"

MonitoredListTableView::MonitoredListTableView(QWidget* parent)
    : QTableView(parent)
{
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
