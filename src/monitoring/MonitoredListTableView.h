#pragma once

#include <QTableView>

// The table of a monitored-list editor; it can hand a cell editor that is still open to the model.
// Tab and Shift+Tab leave the table, also from an open cell editor (which they close, keeping its
// text); the arrow keys move between cells.
class MonitoredListTableView : public QTableView {
    Q_OBJECT
public:
    explicit MonitoredListTableView(QWidget* parent = nullptr);
    using QTableView::edit;

    // Writes the open cell editor's text to the model and closes it; nothing when none is open.
    void commitOpenEditor();

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // An editor opened on a cell is named after the cell's column.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
};
