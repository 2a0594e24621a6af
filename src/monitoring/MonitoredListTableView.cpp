#include "monitoring/MonitoredListTableView.h"

MonitoredListTableView::MonitoredListTableView(QWidget* parent)
    : QTableView(parent)
{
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
